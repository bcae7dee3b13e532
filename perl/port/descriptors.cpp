/*
 * Closes, swaps and puts back descriptors, with errno saved around the cleanup because destructors
 * run it too.
 */
#include "descriptors.h"

#include <cerrno>

#include "nt_runtime.h"

namespace {

struct ErrnoKept {
  int saved = errno;
  ~ErrnoKept() { errno = saved; }
};

}  // namespace

int Descriptor::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void Descriptor::close() {
  ErrnoKept keep;
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
}

StandardSwap::StandardSwap(int standard, bool may_be_closed) : standard_(standard) {
  original_ = _dup(standard);
  saved_ = original_ >= 0 || (may_be_closed && errno == EBADF);
}

bool StandardSwap::replace_with(int fd) {
  if (!saved_) return false;
  // Set before the attempt, since a failed _dup2 may already have closed the standard descriptor.
  replaced_ = true;
  // The run time's _dup2 gives 0 on success, not the descriptor number.
  return fd == standard_ || _dup2(fd, standard_) == 0;
}

bool StandardSwap::restore() {
  ErrnoKept keep;
  if (!saved_) return true;
  bool ok = true;
  // Without an original, closing is the restore.
  if (replaced_) ok = original_ >= 0 ? _dup2(original_, standard_) == 0 : (_close(standard_), true);
  if (original_ >= 0) _close(original_);
  original_ = -1;
  saved_ = false;
  return ok;
}
