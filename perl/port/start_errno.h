// errno around a process start. The tries on the way to a start that works
// (a stat of a name that is not there, a direct start that falls back to
// cmd.exe) are no error of the script's: a start that succeeds leaves errno as
// the caller had it, and one that fails leaves the reason.
#pragma once
#include <cerrno>

class StartErrno {
 public:
  StartErrno() = default;
  StartErrno(const StartErrno&) = delete;
  StartErrno& operator=(const StartErrno&) = delete;

  // The start worked: errno is the caller's again.
  void succeeded() const { errno = saved_; }

 private:
  int saved_ = errno;
};
