// Directory streams for the interpreter's directory built-ins: nt_opendir
// reads every name of a directory at once into one block, and the other calls
// walk that snapshot.
#pragma once
#include <cstdint>

// One entry as nt_readdir hands it out.
struct nt_dirent {
  uint16_t d_ino;    // the low 16 bits of dir_ino when the entry was read
  int32_t d_namlen;  // without the terminator
  char d_name[260];
};

// One open directory stream, from the interpreter's allocator, zero-filled.
struct nt_dir {
  char* names;   // every name, each NUL-terminated, in the system's order
  char* cursor;  // the next name to hand out; null when none is left
  uint32_t size;   // of the block, terminators included
  uint32_t count;  // of names
  nt_dirent entry;  // overwritten by each nt_readdir
  // Where each name starts in the block, and the index of the cursor's name:
  // telldir and seekdir take constant time on a directory of any size.
  uint32_t* starts;
  uint32_t next;
};

// Counts the entries handed out by all streams of the run; 0 at start.
extern uint32_t dir_ino;

// Null when the name does not exist, is not a directory or cannot be listed
// (and for a name that ends in a separator, unless it is a root).
nt_dir* nt_opendir(const char* name);
// The stream's entry filled with the next name; null when none is left.
nt_dirent* nt_readdir(nt_dir* dir);
// The position of the next name: its index plus 1; 0 when none is left.
long nt_telldir(nt_dir* dir);
// The next nt_readdir hands out the name at that position; a number that is no
// position of this stream (0 among them) leaves none to read.
void nt_seekdir(nt_dir* dir, long position);
void nt_rewinddir(nt_dir* dir);
// Releases the names and the stream; 0.
int nt_closedir(nt_dir* dir);
