// Hive files: load, replace and restore (save and unload are the
// dispatcher's own).
#include "backup_privilege.h"
#include "nt_platform.h"
#include "reg_args.h"
#include "reg_subs.h"

namespace {
// Turns the script's arguments into one system call on a hive file per handler and stores the
// outcome through report(). Loading and restoring run the privilege step, passing it this text,
// before they read their arguments; replacing goes straight to the call. Names are held in local
// strings, so the pointers given to the system stay valid through it.
constexpr const char* kPrivilegeFailure = "Could not enable Backup privileges!\n";
}

void us_RegLoadKey(int count, PortScalar** slots) {
  if (count != 3) usage_error("usage: &RegLoadKey($hkey, $subkey, $filename);\n");
  backup_privilege_step(kPrivilegeFailure);
  HKEY key = key_of<HKEY>(slots[1]);
  std::string subkey = text_of(slots[2]);
  std::string file = text_of(slots[3]);
  report(slots, RegLoadKeyA(key, subkey.c_str(), file.c_str()));
}

void us_RegReplaceKey(int count, PortScalar** slots) {
  if (count != 4) usage_error("usage: &RegReplaceKey($hkey, $subkey, $newfile, $oldfile);\n");
  HKEY key = key_of<HKEY>(slots[1]);
  std::string subkey = text_of(slots[2]);
  std::string new_file = text_of(slots[3]);
  std::string old_file = text_of(slots[4]);
  report(slots, RegReplaceKeyA(key, subkey.c_str(), new_file.c_str(), old_file.c_str()));
}

void us_RegRestoreKey(int count, PortScalar** slots) {
  if (count != 2 && count != 3) usage_error("usage &RegRestoreKey($hkey, $filename [, $flags]);\n");
  backup_privilege_step(kPrivilegeFailure);
  HKEY key = key_of<HKEY>(slots[1]);
  std::string file = text_of(slots[2]);
  // With two arguments slots[3] lies past the last one, so it is not read.
  DWORD flags = count == 3 ? word_of(slots[3]) : 0;
  report(slots, RegRestoreKeyA(key, file.c_str(), flags));
}
