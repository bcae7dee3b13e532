// The handlers of the registry subroutines that the dispatcher hands on. Each
// gets the argument count and the slots (the result slot, then the
// arguments); one that serves two subroutines also gets the index. A handler
// stores the result and the outputs itself.
#pragma once
#include <cstdint>

struct PortScalar;

// The indexes of the subroutines, in the table's order.
enum UserSubIndex {
  kRegCloseKey, kRegConnectRegistry, kRegCreateKey, kRegCreateKeyEx, kRegDeleteKey, kRegDeleteValue,
  kRegEnumKey, kRegEnumKeyEx, kRegEnumValue, kRegFlushKey, kRegGetKeySecurity, kRegLoadKey,
  kRegNotifyChangeKeyValue, kRegOpenKey, kRegOpenKeyEx, kRegQueryInfoKey, kRegQueryValue, kRegQueryValueEx,
  kRegReplaceKey, kRegRestoreKey, kRegSaveKey, kRegSetKeySecurity, kRegSetValue, kRegSetValueEx,
  kRegUnloadKey, kSpawn, kUserSubCount
};

// Keys as a whole (reg_key_subs.cpp, reg_security_subs.cpp, reg_hive_subs.cpp).
void us_RegConnectRegistry(int count, PortScalar** slots);
void us_RegCreateKey(int index, int count, PortScalar** slots);
void us_RegOpenKey(int index, int count, PortScalar** slots);
void us_RegEnumKey(int index, int count, PortScalar** slots);
void us_RegQueryInfoKey(int count, PortScalar** slots);
void us_RegGetKeySecurity(int count, PortScalar** slots);
void us_RegSetKeySecurity(int count, PortScalar** slots);
void us_RegLoadKey(int count, PortScalar** slots);
void us_RegReplaceKey(int count, PortScalar** slots);
void us_RegRestoreKey(int count, PortScalar** slots);

// Values (reg_value_subs.cpp).
void us_RegEnumValue(int count, PortScalar** slots);
void us_RegQueryValue(int index, int count, PortScalar** slots);
void us_RegSetValue(int index, int count, PortScalar** slots);

// RegCloseKey's part in the enumeration cache: a closed handle's buffers go.
void enum_value_cache_forget(uint32_t key);
