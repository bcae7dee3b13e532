/*
 * Writes, reads and deletes registry values and keys, each call opening its key and closing it
 * again, so no handle outlives a call. Setting a value creates the key path when needed, while
 * reading or deleting a value never does. The scoped guard rests on the recursive delete.
 */
#include "testkit/registry.h"

#include <vector>

namespace testkit {

bool set_reg_string(HKEY root, const std::string& key, const std::string& name,
                    const std::string& value, DWORD type) {
  HKEY k;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The size counts the terminating null, which string data in the registry is meant to include.
  LONG rc = RegSetValueExA(k, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
  RegCloseKey(k);
  return rc == ERROR_SUCCESS;
}

bool set_reg_dword(HKEY root, const std::string& key, const std::string& name, DWORD value) {
  HKEY k;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  LONG rc = RegSetValueExA(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                           sizeof value);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS;
}

std::string get_reg_string(HKEY root, const std::string& key, const std::string& name,
                           bool* found) {
  if (found) *found = false;
  HKEY k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return {};
  DWORD type = 0, size = 0;
  std::string out;
  // The first query gives only the size and the second fetches the bytes. The spare byte in the
  // buffer keeps it non-empty for a value of size 0.
  if (RegQueryValueExA(k, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::vector<char> buf(size + 1);
    if (RegQueryValueExA(k, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()),
                         &size) == ERROR_SUCCESS) {
      out.assign(buf.data(), size);
      while (!out.empty() && out.back() == '\0') out.pop_back();
      if (found) *found = true;
    }
  }
  RegCloseKey(k);
  return out;
}

bool delete_reg_value(HKEY root, const std::string& key, const std::string& name) {
  HKEY k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_SET_VALUE, &k) != ERROR_SUCCESS) return false;
  LONG rc = RegDeleteValueA(k, name.c_str());
  RegCloseKey(k);
  return rc == ERROR_SUCCESS;
}

bool delete_reg_tree(HKEY root, const std::string& key) {
  HKEY k;
  // A key that is not there counts as gone.
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return true;
  char sub[256];
  for (;;) {
    DWORD n = sizeof sub;
    // Asks for index 0 each time, because deleting a subkey moves the others down; a rising index
    // would skip some.
    if (RegEnumKeyExA(k, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // A subkey that cannot be deleted would come back at index 0 for ever. After this break
    // RegDeleteKeyA fails, as it does not delete a key with subkeys, and the caller gets false.
    if (!delete_reg_tree(k, sub)) break;
  }
  RegCloseKey(k);
  return RegDeleteKeyA(root, key.c_str()) == ERROR_SUCCESS;
}

bool reg_key_exists(HKEY root, const std::string& key) {
  HKEY k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// Clears what an earlier run may have left. The key is not created here; the first value set under
// it does that.
ScopedRegKey::ScopedRegKey(HKEY root, std::string key) : root_(root), key_(std::move(key)) {
  delete_reg_tree(root_, key_);
}

ScopedRegKey::~ScopedRegKey() { delete_reg_tree(root_, key_); }

}  // namespace testkit
