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
void append_name(nt_dir* dir, size_t* capacity, const char* name, size_t length, bool keep_case) {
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

// The name at a 1-based position of the block; null for any other number.
char* name_at(nt_dir* dir, long position) {
  if (position < 1 || static_cast<unsigned long>(position) > dir->count) return nullptr;
  char* name = dir->names;
  for (long i = 1; i < position; ++i) name += std::strlen(name) + 1;
  return name;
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
  size_t capacity = 0;
  do {
    // The system's names always fit the entry; one that would not is left out
    // rather than cut.
    size_t length = strnlen(found.cFileName, sizeof found.cFileName);
    if (length < kNameSize && length < sizeof found.cFileName)
      append_name(dir, &capacity, found.cFileName, length, keep_case);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  dir->cursor = dir->count ? dir->names : nullptr;
  return dir;
}

nt_dirent* nt_readdir(nt_dir* dir) {
  if (!dir->cursor) return nullptr;
  size_t length = std::strlen(dir->cursor);
  std::memcpy(dir->entry.d_name, dir->cursor, length + 1);
  dir->entry.d_namlen = static_cast<int32_t>(length);
  dir->entry.d_ino = static_cast<uint16_t>(dir_ino);
  ++dir_ino;
  dir->cursor += length + 1;
  if (dir->cursor >= dir->names + dir->size) dir->cursor = nullptr;
  return &dir->entry;
}

long nt_telldir(nt_dir* dir) {
  if (!dir->cursor) return 0;
  long position = 1;
  for (const char* name = dir->names; name < dir->cursor; name += std::strlen(name) + 1) ++position;
  return position;
}

void nt_seekdir(nt_dir* dir, long position) { dir->cursor = name_at(dir, position); }

void nt_rewinddir(nt_dir* dir) { dir->cursor = dir->count ? dir->names : nullptr; }

int nt_closedir(nt_dir* dir) {
  interp().release(dir->names);
  interp().release(dir);
  return 0;
}
