/*
 * Runs through the subkeys of one key in the 64-bit and then the 32-bit registry view, keeping a
 * single running maximum in the caller's buffer. A view in which the key does not open is passed
 * over.
 */
#include "common/version_subkey.h"

#include <cstring>
#include <string_view>

#include "common/env_text.h"
#include "common/reg_key.h"

namespace {

constexpr REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

}  // namespace

int find_greatest_subkey(const char* key_path, std::span<char> out, REGSAM* view) {
  if (out.size() < SUBKEY_NAME_SIZE) return 0;
  out[0] = '\0';
  bool found = false;
  for (REGSAM candidate_view : kViews) {
    RegKey key;
    if (key.open(HKEY_LOCAL_MACHINE, key_path, KEY_READ | candidate_view) != ERROR_SUCCESS) {
      continue;
    }
    char name[SUBKEY_NAME_SIZE];
    for (DWORD index = 0;; ++index) {
      // The call replaces length with the length of the name, so the full size is set again for
      // each index.
      DWORD length = sizeof name;
      if (RegEnumKeyExA(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS) {
        break;
      }
      std::string_view entry(name, length);
      if (!found || subkey_name_greater(entry, std::string_view(out.data()))) {
        std::memcpy(out.data(), entry.data(), entry.size());
        // A key name has at most 255 characters, so the terminator still fits.
        out[entry.size()] = '\0';
        if (view) *view = candidate_view;
        found = true;
      }
    }
  }
  return found ? 1 : 0;
}
