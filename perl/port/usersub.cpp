// usersub: the table of user subroutines, by index, and their dispatch, with
// the seven registry subroutines that the dispatcher serves itself.
#include "usersub.h"

#include "backup_privilege.h"
#include "interp_services.h"
#include "nt_platform.h"
#include "reg_args.h"
#include "reg_subs.h"
#include "spawn.h"

// The position is the index under which a name is registered, and kUserSubs is read with the same
// index. Moving a name here without moving its row there would make scripts run another
// subroutine.
const char* const usersub_names[26] = {
    "RegCloseKey",    "RegConnectRegistry", "RegCreateKey",    "RegCreateKeyEx",
    "RegDeleteKey",   "RegDeleteValue",     "RegEnumKey",      "RegEnumKeyEx",
    "RegEnumValue",   "RegFlushKey",        "RegGetKeySecurity", "RegLoadKey",
    "RegNotifyChangeKeyValue", "RegOpenKey", "RegOpenKeyEx",   "RegQueryInfoKey",
    "RegQueryValue",  "RegQueryValueEx",    "RegReplaceKey",   "RegRestoreKey",
    "RegSaveKey",     "RegSetKeySecurity",  "RegSetValue",     "RegSetValueEx",
    "RegUnloadKey",   "Spawn",
};
static_assert(kUserSubCount == 26, "one name per index");

namespace {

// The file name that the registrations carry.
constexpr const char* kFileName = "usersub.c";

// As in the other handlers, slots[0] is the result slot and the arguments start at slots[1]. The
// handle's number is kept in a local because the cache is told to forget it after the key is
// closed.
void close_key(int count, PortScalar** slots) {
  if (count != 1) usage_error("usage: &RegCloseKey($hkey)\n");
  uint32_t word = word_of(slots[1]);
  LSTATUS status = RegCloseKey(reinterpret_cast<HKEY>(key_bits(word)));
  enum_value_cache_forget(word);  // a later handle of that number is another key
  report(slots, status);
}

void delete_key(int count, PortScalar** slots) {
  if (count != 2) usage_error("&RegDeleteKey($hkey, $subkey)\n");
  HKEY key = key_of<HKEY>(slots[1]);
  std::string subkey = text_of(slots[2]);
  // RegDeleteKeyA does not delete a key that still has subkeys; that refusal reaches the script as
  // the reported status, not as a fatal error.
  report(slots, RegDeleteKeyA(key, subkey.c_str()));
}

void delete_value(int count, PortScalar** slots) {
  if (count != 2) usage_error("&RegDeleteValue($hkey, $valname)\n");
  HKEY key = key_of<HKEY>(slots[1]);
  std::string name = text_of(slots[2]);
  report(slots, RegDeleteValueA(key, name.c_str()));
}

void flush_key(int count, PortScalar** slots) {
  if (count != 1) usage_error("usage: &RegFlushKey($hkey)\n");
  report(slots, RegFlushKey(key_of<HKEY>(slots[1])));
}

void save_key(int count, PortScalar** slots) {
  if (count != 2) usage_error("usage: &RegSaveKey($hkey, $filename);\n");
  // RegSaveKeyA needs the backup privilege enabled in the caller's token, so this step must come
  // before the call.
  backup_privilege_step("Could not enable Backup privileges!\n");
  HKEY key = key_of<HKEY>(slots[1]);
  std::string file = text_of(slots[2]);
  // With no security attributes, the saved file gets a default security descriptor.
  report(slots, RegSaveKeyA(key, file.c_str(), nullptr));
}

void unload_key(int count, PortScalar** slots) {
  if (count != 2) usage_error("usage: &RegUnLoadKey($hkey, $subkey);\n");
  backup_privilege_step("Could not enable Backup privleges\n");
  HKEY key = key_of<HKEY>(slots[1]);
  std::string subkey = text_of(slots[2]);
  report(slots, RegUnLoadKeyA(key, subkey.c_str()));
}

// Stops with the fatal error whatever the arguments are; neither the count nor the slots are
// looked at.
[[noreturn]] void notify_change(int, PortScalar**) {
  port_fatal("&RegNotifyChangeKeyValue not yet implemented!\n");
}

// One entry per index: a handler of one subroutine, or one that serves two
// and is told the index.
struct UserSub {
  // Exactly one of the two pointers is set in each row, and usersub picks the call by testing
  // `paired`.
  void (*single)(int count, PortScalar** slots);
  void (*paired)(int index, int count, PortScalar** slots);
};

// Rows follow usersub_names: indexes 2 and 3, RegCreateKey and RegCreateKeyEx, share
// us_RegCreateKey, which tells them apart by the index it is given. A row left out at the end
// would still compile, as the array is then filled with null pointers, and usersub would call a
// null `single`.
const UserSub kUserSubs[kUserSubCount] = {
    {close_key, nullptr},             {us_RegConnectRegistry, nullptr}, {nullptr, us_RegCreateKey},
    {nullptr, us_RegCreateKey},       {delete_key, nullptr},            {delete_value, nullptr},
    {nullptr, us_RegEnumKey},         {nullptr, us_RegEnumKey},         {us_RegEnumValue, nullptr},
    {flush_key, nullptr},             {us_RegGetKeySecurity, nullptr},  {us_RegLoadKey, nullptr},
    {notify_change, nullptr},         {nullptr, us_RegOpenKey},         {nullptr, us_RegOpenKey},
    {us_RegQueryInfoKey, nullptr},    {nullptr, us_RegQueryValue},      {nullptr, us_RegQueryValue},
    {us_RegReplaceKey, nullptr},      {us_RegRestoreKey, nullptr},      {save_key, nullptr},
    {us_RegSetKeySecurity, nullptr},  {nullptr, us_RegSetValue},        {nullptr, us_RegSetValue},
    {unload_key, nullptr},            {us_Spawn, nullptr},
};

}  // namespace

void register_user_subs() {
  for (int index = 0; index < kUserSubCount; ++index)
    interp().register_user_sub(usersub_names[index], index, usersub, kFileName);
}

int usersub(int index, int position, int count) {
  // The check comes before the table is read, since the index is used as a subscript without
  // further tests.
  if (index < 0 || index >= kUserSubCount) port_fatal("unknown usersub index: %d\n", index);
  const UserSub& sub = kUserSubs[index];
  // For position 10 and count 2, slots[0] is stack entry 10, where the result goes, and slots[1]
  // and slots[2] are entries 11 and 12.
  PortScalar** slots = interp().stack_base() + position;
  if (sub.paired) {
    sub.paired(index, count, slots);
  } else {
    sub.single(count, slots);
  }
  return position;
}
