/*
 * Tries each install key in the 64-bit and then the 32-bit view, stopping at the first that opens.
 */
#include "common/microstation_key.h"

#include <windows.h>

namespace {

constexpr REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

}  // namespace

int has_microstation_key() {
  for (const char* key : MICROSTATION_KEYS) {
    for (REGSAM view : kViews) {
      HKEY opened = nullptr;
      if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | view, &opened) ==
          ERROR_SUCCESS) {
        RegCloseKey(opened);
        return 1;
      }
    }
  }
  return 0;
}
