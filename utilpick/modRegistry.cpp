#include "modRegistry.h"

#include <windows.h>

namespace modRegistry {

bool MicroStationPresent = false;
std::array<std::string, kMaxProjects + 1> ProjectList;
std::int16_t ProjectCount = 0;

namespace {

// MicroStation's install keys, in the order they are tried.
constexpr const char* kMicroStationKeys[] = {
    "SOFTWARE\\Bentley\\MicroStation",
    "SOFTWARE\\Norvane\\MicroStation",
};

}  // namespace

void CheckMicroStationInstalled() {
  MicroStationPresent = false;
  for (const char* key : kMicroStationKeys) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE, &opened) == ERROR_SUCCESS) {
      RegCloseKey(opened);
      MicroStationPresent = true;
      return;
    }
  }
}

}  // namespace modRegistry
