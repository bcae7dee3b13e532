// Helpers shared by the stand-in's calls; not part of the Win32 subset.
#pragma once
#include <cerrno>
#include <string>

#include "ntlayer/win32.h"

namespace ntlayer {

// Windows calls report through the last-error code and never touch the run
// time's errno; each stand-in call keeps one of these for its whole body.
class ErrnoKeeper {
 public:
  ErrnoKeeper() : saved_(errno) {}
  ~ErrnoKeeper() { errno = saved_; }
  ErrnoKeeper(const ErrnoKeeper&) = delete;
  ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

 private:
  int saved_;
};

// The system error code that stands for a host errno value.
DWORD error_from_errno(int host_errno);

// Sets the last error from errno and returns the code.
DWORD fail_from_errno();

// Seconds since 1970 as a Windows file time (100 ns units since 1601).
FILETIME file_time_from_unix(long long seconds, long nanoseconds);

// ASCII letter case folding, as the registry and case-insensitive volumes use.
bool equal_ignoring_case(const std::string& a, const std::string& b);
std::string upper_ascii(std::string text);

}  // namespace ntlayer

namespace ntlayer {

// The host volume (mount) that holds an existing directory.
struct VolumeFacts {
  std::string file_system;  // the host's name for it, such as "ext4" or "vfat"
  bool case_sensitive;      // whether names differing in case are different files
  unsigned long serial;
  unsigned long max_component_length;
};
bool volume_of(const std::string& directory, VolumeFacts* facts);

}  // namespace ntlayer
