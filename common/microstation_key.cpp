#include "common/microstation_key.h"

namespace {

constexpr REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};

}  // namespace

LONG open_machine_key(const char* path, REGSAM access, HKEY* key) {
  LONG code = ERROR_FILE_NOT_FOUND;
  for (REGSAM view : kViews) {
    code = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, access | view, key);
    if (code == ERROR_SUCCESS) return code;
  }
  return code;
}

int has_microstation_key() {
  for (const char* path : MICROSTATION_KEYS) {
    HKEY opened = nullptr;
    if (open_machine_key(path, KEY_QUERY_VALUE, &opened) == ERROR_SUCCESS) {
      RegCloseKey(opened);
      return 1;
    }
  }
  return 0;
}
