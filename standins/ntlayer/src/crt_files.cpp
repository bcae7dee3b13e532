// The run time's file-status, open and delete calls on the host's files.
#include "ntlayer/crt_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

// The Windows run time refuses a name that ends in a separator, unless the
// name is a root.
bool ends_in_separator(const char* path) {
  size_t length = std::strlen(path);
  if (length == 0) return false;
  char last = path[length - 1];
  return (last == '/' || last == '\\') && std::strcmp(path, "/") != 0;
}

unsigned short run_time_mode(mode_t mode) {
  unsigned short result = 0;
  if (S_ISDIR(mode)) result = _S_IFDIR | _S_IEXEC;
  else if (S_ISREG(mode)) result = _S_IFREG;
  else result = _S_IFCHR;
  // The run time knows read-only or not, for the user, group and others alike.
  unsigned short permissions = _S_IREAD;
  if (mode & S_IWUSR) permissions |= _S_IWRITE;
  if (mode & S_IXUSR) permissions |= _S_IEXEC;
  permissions |= static_cast<unsigned short>((permissions >> 3) | (permissions >> 6));
  return static_cast<unsigned short>(result | permissions);
}

}  // namespace

int _stat(const char* path, struct _stat* buffer) {
  if (!path || !buffer) {
    errno = EINVAL;
    return -1;
  }
  if (ends_in_separator(path)) {
    errno = ENOENT;
    return -1;
  }
  struct stat st {};
  if (stat(path, &st) != 0) return -1;
  std::memset(buffer, 0, sizeof *buffer);
  buffer->st_dev = static_cast<unsigned int>(st.st_dev);
  buffer->st_ino = static_cast<unsigned short>(st.st_ino);
  buffer->st_mode = run_time_mode(st.st_mode);
  buffer->st_nlink = static_cast<short>(st.st_nlink);
  buffer->st_rdev = static_cast<unsigned int>(st.st_rdev);
  buffer->st_size = static_cast<long>(st.st_size);
  return 0;
}

int _open(const char* path, int flags, ...) {
  int host_flags = O_CLOEXEC;
  switch (flags & (_O_WRONLY | _O_RDWR)) {
    case _O_WRONLY: host_flags |= O_WRONLY; break;
    case _O_RDWR: host_flags |= O_RDWR; break;
    default: host_flags |= O_RDONLY; break;
  }
  if (flags & _O_APPEND) host_flags |= O_APPEND;
  if (flags & _O_CREAT) host_flags |= O_CREAT;
  if (flags & _O_TRUNC) host_flags |= O_TRUNC;
  if (flags & _O_EXCL) host_flags |= O_EXCL;
  mode_t mode = 0;
  if (flags & _O_CREAT) {
    va_list args;
    va_start(args, flags);
    int requested = va_arg(args, int);
    va_end(args);
    mode = (requested & _S_IWRITE) ? 0666 : 0444;
  }
  return open(path, host_flags, mode);
}

int _unlink(const char* path) { return unlink(path); }
