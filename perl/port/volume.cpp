/*
 * Cuts drive roots out of paths, asks Windows about the volume at a root, and lowers ASCII letters
 * in place.
 */
#include "volume.h"

#include <cstring>

#include "nt_platform.h"

bool drive_root_of(const char* full_path, char* root, size_t size) {
  const char* separator = std::strpbrk(full_path, "\\/");
  if (!separator) return false;
  size_t length = static_cast<size_t>(separator - full_path) + 1;
  // For "C:\work\x" the length is 3, so the buffer needs at least 4 bytes with the final zero.
  if (length >= size) return false;
  std::memcpy(root, full_path, length);
  root[length] = '\0';
  return true;
}

bool current_drive_root(char* root, size_t size) {
  char cwd[512];
  DWORD length = GetCurrentDirectoryA(sizeof cwd, cwd);
  // A return value of 0 means failure, and one beyond the buffer is the size needed, with no
  // usable path in cwd.
  return length > 0 && length < sizeof cwd && drive_root_of(cwd, root, size);
}

bool volume_keeps_case(const char* root) {
  DWORD flags = 0;
  if (!GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return false;
  return (flags & FILE_CASE_SENSITIVE_SEARCH) != 0;
}

void lower_ascii(char* text) {
  for (; *text; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
  }
}
