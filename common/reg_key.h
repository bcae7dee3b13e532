// An open registry key that closes itself.
#pragma once
#include <windows.h>

class RegKey {
 public:
  RegKey() = default;
  ~RegKey() { close(); }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  // The system's code; on success the key is held until close or destruction.
  LONG open(HKEY parent, const char* path, REGSAM access) {
    close();
    return RegOpenKeyExA(parent, path, 0, access, &key_);
  }
  void close() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};
