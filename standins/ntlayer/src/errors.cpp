// Last-error code and the translation of host failures into system codes.
#include "internal.h"

namespace {
// One copy per thread, starting at 0, so a failure in one thread does not change what GetLastError
// gives in another.
thread_local DWORD last_error = 0;
}

DWORD WINAPI GetLastError() { return last_error; }

void WINAPI SetLastError(DWORD code) { last_error = code; }

namespace ntlayer {

DWORD error_from_errno(int host_errno) {
  switch (host_errno) {
    case 0: return ERROR_SUCCESS;
    // ENOENT does not tell whether the file or a directory above it is missing; FindFirstFileA,
    // which opens a directory, picks ERROR_PATH_NOT_FOUND for it before coming here.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case EBUSY: return ERROR_BUSY;
    case ERANGE: return ERROR_INSUFFICIENT_BUFFER;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    // A host error without a case, such as EINTR, still gives a nonzero code, so a failure is not
    // reported as success.
    default: return ERROR_INVALID_FUNCTION;
  }
}

// Call it straight after the failing host call, before anything else can change errno.
DWORD fail_from_errno() {
  DWORD code = error_from_errno(errno);
  SetLastError(code);
  return code;
}

// For 0 seconds the ticks are 116444736000000000. Nanoseconds below 100 are dropped. Negative
// seconds wrap when cast, and the addition wraps them back for times from 1601 on.
FILETIME file_time_from_unix(long long seconds, long nanoseconds) {
  // 11644473600 seconds lie between 1601-01-01 and 1970-01-01.
  unsigned long long ticks =
      (static_cast<unsigned long long>(seconds) + 11644473600ULL) * 10000000ULL +
      static_cast<unsigned long long>(nanoseconds / 100);
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

namespace {
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool equal_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::string upper_ascii(std::string text) {
  for (char& c : text) c = upper(c);
  return text;
}

}  // namespace ntlayer
