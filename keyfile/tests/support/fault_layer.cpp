/*
 * Puts a counting wrapper in front of seven C library file calls. Each __wrap_ function asks
 * strike whether this call is the chosen one, then either returns -1 with errno set or hands its
 * arguments to the matching __real_ function. The wrappers share one set of plain globals: arm
 * resets them before the operation under test, and disarm leaves the count and the reached flag
 * readable.
 */
#include "keyfile/tests/support/fault_layer.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_close(int fd);
ssize_t __real_read(int fd, void* buffer, size_t count);
ssize_t __real_write(int fd, const void* buffer, size_t count);
off_t __real_lseek(int fd, off_t offset, int whence);
int __real_ftruncate(int fd, off_t size);
int __real_rename(const char* from, const char* to);
}

namespace kftest::faults {
namespace {

bool armed = false;
int fail_call = 0;
int calls = 0;
bool reached = false;

// True when this call is the one to fail.
bool strike(bool counts, int error) {
  if (!armed || !counts) return false;
  ++calls;
  // The count goes up before the comparison, so calls are numbered from 1 and a fail_call of 0
  // never matches. With 3, calls 1 and 2 go through, 3 fails and 4 goes through again.
  if (calls != fail_call) return false;
  reached = true;
  errno = error;
  return true;
}

}  // namespace

void arm(int fail_at) {
  armed = true;
  fail_call = fail_at;
  calls = 0;
  reached = false;
}
void disarm() { armed = false; }
int counted() { return calls; }
bool fired() { return reached; }

}  // namespace kftest::faults

using kftest::faults::strike;

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  // The caller passes a mode only with O_CREAT; reading an argument that was not passed is
  // undefined.
  if (flags & O_CREAT) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if (strike(true, EIO)) return -1;
  return __real_open(path, flags, mode);
}

int __wrap_close(int fd) {
  if (strike(fd > 2, EIO)) {
    __real_close(fd);  // the descriptor is gone either way, as after a failed close
    return -1;
  }
  return __real_close(fd);
}

ssize_t __wrap_read(int fd, void* buffer, size_t count) {
  if (strike(fd > 2, EIO)) return -1;
  return __real_read(fd, buffer, count);
}

ssize_t __wrap_write(int fd, const void* buffer, size_t count) {
  if (strike(fd > 2, ENOSPC)) return -1;
  return __real_write(fd, buffer, count);
}

off_t __wrap_lseek(int fd, off_t offset, int whence) {
  if (strike(fd > 2, EIO)) return -1;
  return __real_lseek(fd, offset, whence);
}

int __wrap_ftruncate(int fd, off_t size) {
  if (strike(fd > 2, EIO)) return -1;
  return __real_ftruncate(fd, size);
}

int __wrap_rename(const char* from, const char* to) {
  if (strike(true, EIO)) return -1;
  return __real_rename(from, to);
}

}  // extern "C"
