// MicroStation's two install keys for the time of a test: absent unless a test
// makes them, gone afterwards. The programs using it hold the registry lock.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include "testkit/registry.h"

namespace utilpick_test {

inline constexpr const char* kBentleyKey = "SOFTWARE\\Bentley\\MicroStation";
inline constexpr const char* kNorvaneKey = "SOFTWARE\\Norvane\\MicroStation";

class MicroStationKeys {
 public:
  MicroStationKeys(bool bentley, bool norvane) {
    if (bentley) create(kBentleyKey);
    if (norvane) create(kNorvaneKey);
  }

 private:
  static void create(const char* key) {
    HKEY made = nullptr;
    // An empty key: its existence alone must count.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(made);
  }
  testkit::ScopedRegKey bentley_{HKEY_LOCAL_MACHINE, kBentleyKey};
  testkit::ScopedRegKey norvane_{HKEY_LOCAL_MACHINE, kNorvaneKey};
};

}  // namespace utilpick_test
