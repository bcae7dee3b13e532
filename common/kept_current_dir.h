// The process's current directory, put back when this ends: the old-style
// file dialog changes it while the user moves between folders, even when it
// is asked not to.
#pragma once
#include <windows.h>

#include <string>

class KeptCurrentDirectory {
 public:
  KeptCurrentDirectory() {
    DWORD n = GetCurrentDirectoryA(0, nullptr);
    if (n == 0) return;
    dir_.resize(n);
    n = GetCurrentDirectoryA(n, dir_.data());
    dir_.resize(n < dir_.size() ? n : 0);
  }
  ~KeptCurrentDirectory() {
    if (!dir_.empty()) SetCurrentDirectoryA(dir_.c_str());
  }
  KeptCurrentDirectory(const KeptCurrentDirectory&) = delete;
  KeptCurrentDirectory& operator=(const KeptCurrentDirectory&) = delete;

 private:
  std::string dir_;
};
