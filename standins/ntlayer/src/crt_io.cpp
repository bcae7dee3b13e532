// The run time's pipe, descriptor and stream calls on host descriptors. A
// descriptor that a child is not to inherit is close-on-exec; a duplicate is
// inherited, as a run-time duplicate is under Windows.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ntlayer/crt.h"

int _pipe(int* descriptors, unsigned int size, int mode) {
  if (!descriptors) {
    errno = EINVAL;
    return -1;
  }
  if (pipe2(descriptors, (mode & _O_NOINHERIT) ? O_CLOEXEC : 0) != 0) return -1;
  // The host rounds a pipe's buffer up to a page; a failure leaves its default.
  int saved = errno;
  fcntl(descriptors[1], F_SETPIPE_SZ, static_cast<int>(size));
  errno = saved;
  return 0;
}

int _dup(int descriptor) { return dup(descriptor); }

int _dup2(int descriptor, int target) { return dup2(descriptor, target) == -1 ? -1 : 0; }

int _close(int descriptor) { return close(descriptor); }

FILE* _fdopen(int descriptor, const char* mode) {
  // The host knows no text mode: "t" is dropped, "b" changes nothing.
  char host_mode[8] = {};
  size_t n = 0;
  for (const char* m = mode ? mode : ""; *m && n + 1 < sizeof host_mode; ++m) {
    if (*m != 't') host_mode[n++] = *m;
  }
  return fdopen(descriptor, host_mode);
}

int _fileno(FILE* stream) { return fileno(stream); }
