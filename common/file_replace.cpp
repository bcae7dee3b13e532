#include "common/file_replace.h"

std::string replacement_name(const char* path) { return std::string(path) + ".new"; }

bool put_replacement(const char* replacement, const char* path) {
  if (MoveFileExA(replacement, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DWORD error = GetLastError();
  DeleteFileA(replacement);
  SetLastError(error);
  return false;
}
