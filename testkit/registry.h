// Registry set-up for the Win32 tests.
#pragma once
#include <windows.h>

#include <string>

namespace testkit {

// Sets a string value (REG_SZ unless told), creating the key path.
bool set_reg_string(HKEY root, const std::string& key, const std::string& name,
                    const std::string& value, DWORD type = REG_SZ);
bool set_reg_dword(HKEY root, const std::string& key, const std::string& name, DWORD value);
// The value's text, or nullopt-like empty with *found = false.
std::string get_reg_string(HKEY root, const std::string& key, const std::string& name,
                           bool* found = nullptr);
bool delete_reg_value(HKEY root, const std::string& key, const std::string& name);
// Deletes the key with everything below it; true when it is gone.
bool delete_reg_tree(HKEY root, const std::string& key);
bool reg_key_exists(HKEY root, const std::string& key);

// A key that the test owns: deleted (with its subkeys) when the guard is made
// and again when it goes.
class ScopedRegKey {
 public:
  ScopedRegKey(HKEY root, std::string key);
  ~ScopedRegKey();
  ScopedRegKey(const ScopedRegKey&) = delete;
  ScopedRegKey& operator=(const ScopedRegKey&) = delete;
  const std::string& key() const { return key_; }

 private:
  HKEY root_;
  std::string key_;
};

}  // namespace testkit
