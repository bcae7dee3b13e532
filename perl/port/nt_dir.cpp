// Directory streams: a snapshot of a directory's names, taken at open.
#include "nt_dir.h"

#include <cstring>
#include <string>

#include "interp_services.h"
#include "nt_platform.h"
#include "nt_runtime.h"
#include "volume.h"

uint32_t dir_ino = 0;

namespace {

constexpr size_t kNameSize = sizeof(nt_dirent::d_name);

// Whether the names of the volume that holds `name` keep their case. A full
// path that does not fit counts as volume information that cannot be read.
bool names_keep_case(const char* name) {
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(name, sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return false;
  char root[MAX_PATH];
  return drive_root_of(full, root, sizeof root) && volume_keeps_case(root);
}

std::string search_pattern(const char* name) {
  std::string pattern = name;
  char last = pattern.empty() ? '\0' : pattern.back();
  pattern += last == '/' || last == '\\' ? "*" : "/*";
  return pattern;
}

// Appends one name (with its terminator) to the stream's block.
void append_name(nt_dir* dir, size_t* capacity, size_t* slots, const char* name, size_t length, bool keep_case) {
  if (dir->count == *slots) {
    *slots = *slots ? *slots * 2 : 64;
    dir->starts = static_cast<uint32_t*>(interp().reallocate(dir->starts, *slots * sizeof *dir->starts));
  }
  dir->starts[dir->count] = dir->size;
  size_t needed = dir->size + length + 1;
  if (needed > *capacity) {
    size_t grown = *capacity ? *capacity * 2 : 1024;
    while (grown < needed) grown *= 2;
    dir->names = static_cast<char*>(interp().reallocate(dir->names, grown));
    *capacity = grown;
  }
  char* at = dir->names + dir->size;
  std::memcpy(at, name, length + 1);
  if (!keep_case) lower_ascii(at);
  dir->size = static_cast<uint32_t>(needed);
  ++dir->count;
}

// The cursor on the name at a 0-based index; none past the last name.
void place_cursor(nt_dir* dir, uint32_t index) {
  dir->next = index < dir->count ? index : dir->count;
  dir->cursor = index < dir->count ? dir->names + dir->starts[index] : nullptr;
}

}  // namespace

nt_dir* nt_opendir(const char* name) {
  struct _stat status;
  if (_stat(name, &status) != 0) return nullptr;
  bool keep_case = names_keep_case(name);

  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(search_pattern(name).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return nullptr;
  auto* dir = static_cast<nt_dir*>(interp().allocate(sizeof(nt_dir)));
  std::memset(dir, 0, sizeof *dir);
  size_t capacity = 0, slots = 0;
  do {
    // The system's names always fit the entry; one that would not is left out
    // rather than cut.
    size_t length = strnlen(found.cFileName, sizeof found.cFileName);
    if (length < kNameSize && length < sizeof found.cFileName)
      append_name(dir, &capacity, &slots, found.cFileName, length, keep_case);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  place_cursor(dir, 0);
  return dir;
}

nt_dirent* nt_readdir(nt_dir* dir) {
  if (!dir->cursor) return nullptr;
  size_t length = std::strlen(dir->cursor);
  std::memcpy(dir->entry.d_name, dir->cursor, length + 1);
  dir->entry.d_namlen = static_cast<int32_t>(length);
  dir->entry.d_ino = static_cast<uint16_t>(dir_ino);
  ++dir_ino;
  place_cursor(dir, dir->next + 1);
  return &dir->entry;
}

long nt_telldir(nt_dir* dir) { return dir->cursor ? static_cast<long>(dir->next) + 1 : 0; }

// A number that is no position of this stream leaves none to read.
void nt_seekdir(nt_dir* dir, long position) {
  const bool valid = position >= 1 && static_cast<unsigned long>(position) <= dir->count;
  place_cursor(dir, valid ? static_cast<uint32_t>(position - 1) : dir->count);
}

void nt_rewinddir(nt_dir* dir) { place_cursor(dir, 0); }

int nt_closedir(nt_dir* dir) {
  interp().release(dir->starts);
  interp().release(dir->names);
  interp().release(dir);
  return 0;
}
