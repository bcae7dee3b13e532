// Key security through the subroutines (whole descriptors both ways) and the
// hive subroutines' results and codes on this platform.
#include <gtest/gtest.h>

#include <string>

#include "port/reg_subs.h"
#include "regtest.h"
#include "testenv.h"

namespace {

using regtest::value_of;
using regtest::bytes;
using regtest::call;
using regtest::num;
using regtest::text;

// Checks that a key's security descriptor passes through the get and set subroutines whole, and
// that the hive subroutines return the expected results and codes. The fixture reads the
// descriptor straight from the system through key_, so what a subroutine gives or sets is compared
// with an independent reading. The hive tests share the fixture under a second name and write
// their files to the scratch directory. Where the platforms differ, each has its own expectations.
class SecuritySubs : public regtest::KeyTest {
 protected:
  PortScalar* key() { return num(key_number()); }
  // The whole descriptor as the system gives it.
  std::string system_descriptor(DWORD information) {
    DWORD size = 0;
    // The null buffer makes this call fail on purpose, and its only use is to put the needed
    // length into size for the real read below.
    EXPECT_EQ(RegGetKeySecurity(key_, information, nullptr, &size), ERROR_INSUFFICIENT_BUFFER);
    std::string out(size, '\0');
    EXPECT_EQ(RegGetKeySecurity(key_, information, out.data(), &size), ERROR_SUCCESS);
    out.resize(size);
    return out;
  }
};

TEST_F(SecuritySubs, GetGivesTheWholeDescriptor) {
  // The bits 1, 2 and 4 select owner, group and DACL, and 7 is all three together.
  for (int information : {1, 2, 4, 7}) {
    PortScalar* sd = harness::scalar("keep");
    ASSERT_TRUE(call(kRegGetKeySecurity, {key(), num(information), sd}).ok) << information;
    std::string descriptor = value_of(sd);
    EXPECT_EQ(descriptor, system_descriptor(static_cast<DWORD>(information))) << information;
    // The fixed header of a self-relative descriptor takes 20 bytes, so a longer string has at
    // least one part behind it.
    EXPECT_GT(descriptor.size(), 20u);
  }
  PortScalar* sd = harness::scalar("keep");
  regtest::Result r = call(kRegGetKeySecurity, {text("abc"), num(4), sd});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ERROR_INVALID_HANDLE);
  EXPECT_EQ(value_of(sd), "keep");
}

TEST_F(SecuritySubs, SetTakesTheWholeDescriptorWithinItsString) {
  PortScalar* sd = harness::scalar();
  ASSERT_TRUE(call(kRegGetKeySecurity, {key(), num(4), sd}).ok);
  std::string descriptor = value_of(sd);
  // This is the number 4 (DACL_SECURITY_INFORMATION) as four bytes, low byte first; the explicit
  // length keeps the zero bytes.
  std::string dacl_word = bytes("\x04\0\0\0", 4);
  EXPECT_TRUE(call(kRegSetKeySecurity, {key(), text(dacl_word), text(descriptor)}).ok);
  // Only the first four bytes of the information word and the descriptor's own length count, so
  // the extra text at both ends changes nothing.
  EXPECT_TRUE(call(kRegSetKeySecurity, {key(), text(dacl_word + "more"), text(descriptor + "tail")}).ok);
  EXPECT_EQ(system_descriptor(DACL_SECURITY_INFORMATION), descriptor);

  // Each case spoils one argument and keeps the other good, so the code can be traced to it: a bad
  // descriptor gives ERROR_INVALID_SECURITY_DESCR, a short word ERROR_INVALID_PARAMETER.
  const struct {
    const char* what;
    std::string info;
    std::string descriptor;
    long error;
  } refusals[] = {
      {"the bare 20-byte header of a descriptor with parts", dacl_word, descriptor.substr(0, 20),
       ERROR_INVALID_SECURITY_DESCR},
      {"a descriptor cut inside its access list", dacl_word, descriptor.substr(0, descriptor.size() - 1),
       ERROR_INVALID_SECURITY_DESCR},
      {"no descriptor at all", dacl_word, "", ERROR_INVALID_SECURITY_DESCR},
      {"bytes that are no descriptor", dacl_word, std::string(64, 'x'), ERROR_INVALID_SECURITY_DESCR},
      {"an information word of three bytes", bytes("\x04\0\0", 3), descriptor, ERROR_INVALID_PARAMETER},
      {"an empty information word", "", descriptor, ERROR_INVALID_PARAMETER},
  };
  for (const auto& r : refusals) {
    regtest::Result result = call(kRegSetKeySecurity, {key(), text(r.info), text(r.descriptor)});
    EXPECT_FALSE(result.ok) << r.what;
    EXPECT_EQ(result.error, r.error) << r.what;
  }
  // The key still has the descriptor set before the loop, so no refused call changed it.
  EXPECT_EQ(system_descriptor(DACL_SECURITY_INFORMATION), descriptor);
}

using HiveSubs = SecuritySubs;

TEST_F(HiveSubs, SaveWritesAFileAndMeetsAnExistingOne) {
  RegSetValueExA(key_, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("saved"), 6);
  std::string file = testenv::join(scratch_dir_, "saved.hiv");
  ASSERT_TRUE(call(kRegSaveKey, {key(), text(file)}).ok);
  EXPECT_FALSE(testenv::read_file(file).empty());
  regtest::Result again = call(kRegSaveKey, {key(), text(file)});
#ifdef _WIN32
  EXPECT_TRUE(again.ok) << "Wine overwrites the file";
#else
  EXPECT_FALSE(again.ok) << "Windows refuses an existing file";
  EXPECT_EQ(again.error, ERROR_ALREADY_EXISTS);
#endif
  regtest::Result no_key = call(kRegSaveKey, {text("abc"), text(testenv::join(scratch_dir_, "other.hiv"))});
  EXPECT_FALSE(no_key.ok);
  EXPECT_EQ(no_key.error, ERROR_INVALID_HANDLE);
}

#ifndef _WIN32
// The flags reach the system as the script gave them (0 when left out); the
// stand-in records them (Wine ignores them).
TEST_F(HiveSubs, RestoreHandsTheFlagsOn) {
  std::string file = testenv::join(scratch_dir_, "flags.hiv");
  std::string log = testenv::join(scratch_dir_, "restore.log");
  ASSERT_TRUE(call(kRegSaveKey, {key(), text(file)}).ok);
  testenv::set_env("NTLAYER_REGISTRY_LOG", log.c_str());
  EXPECT_TRUE(call(kRegRestoreKey, {key(), text(file)}).ok);
  EXPECT_TRUE(call(kRegRestoreKey, {key(), text(file), num(8)}).ok);
  EXPECT_TRUE(call(kRegRestoreKey, {key(), text(file), num(4294967296.0 + 9)}).ok);  // taken modulo 2^32
  testenv::set_env("NTLAYER_REGISTRY_LOG", nullptr);
  EXPECT_EQ(testenv::read_file(log), "RegRestoreKeyA flags 0\nRegRestoreKeyA flags 8\nRegRestoreKeyA flags 9\n");
}
#endif

TEST_F(HiveSubs, RestoreReplaceLoadAndUnloadGiveTheSystemsResults) {
  RegSetValueExA(key_, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("first"), 6);
  std::string file = testenv::join(scratch_dir_, "state.hiv");
  std::string missing = testenv::join(scratch_dir_, "missing.hiv");
  ASSERT_TRUE(call(kRegSaveKey, {key(), text(file)}).ok);
  // The value changes after the save, so the later read tells whether a restore took effect:
  // "first" came from the file, "second" means nothing was restored.
  RegSetValueExA(key_, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("second"), 7);
  regtest::Result two = call(kRegRestoreKey, {key(), text(file)});
  regtest::Result three = call(kRegRestoreKey, {key(), text(file), num(0)});
  regtest::Result gone = call(kRegRestoreKey, {key(), text(missing)});
  BYTE data[64];
  DWORD size = sizeof data;
  // The value is read before the replace and load calls, so it reflects the restores alone.
  ASSERT_EQ(RegQueryValueExA(key_, "v", nullptr, nullptr, data, &size), ERROR_SUCCESS);
  std::string value(reinterpret_cast<char*>(data));
  regtest::Result replaced = call(kRegReplaceKey, {key(), text(""), text(file), text(missing)});
  regtest::Result load_user = call(kRegLoadKey, {num(regtest::kCurrentUser), text("QarnHive"), text(file)});
  regtest::Result unload_missing = call(kRegUnloadKey, {num(regtest::kUsers), text("QarnNoSuchHive")});
#ifdef _WIN32
  // Wine 8 reports success for both forms and for a missing file, and changes nothing.
  EXPECT_TRUE(two.ok);
  EXPECT_TRUE(three.ok);
  EXPECT_TRUE(gone.ok);
  EXPECT_EQ(value, "second");
  EXPECT_TRUE(replaced.ok);
#else
  EXPECT_TRUE(two.ok);
  EXPECT_TRUE(three.ok);
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.error, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(value, "first");
  EXPECT_FALSE(replaced.ok) << "the key is no loaded hive";
  EXPECT_EQ(replaced.error, ERROR_INVALID_PARAMETER);
#endif
#ifdef _WIN32
  // Wine 8 loads below HKEY_CURRENT_USER too, once the restore privilege is on.
  EXPECT_TRUE(load_user.ok) << load_user.error;
  regtest::Result unloaded = call(kRegUnloadKey, {num(regtest::kCurrentUser), text("QarnHive")});
  EXPECT_TRUE(unloaded.ok) << unloaded.error;
  // QarnHive lies directly below HKEY_CURRENT_USER, so the test removes it itself.
  regtest::delete_tree(HKEY_CURRENT_USER, "QarnHive");
#else
  EXPECT_FALSE(load_user.ok) << "hives load below HKEY_LOCAL_MACHINE and HKEY_USERS only";
  EXPECT_EQ(load_user.error, ERROR_INVALID_PARAMETER);
#endif
  EXPECT_FALSE(unload_missing.ok);
  // Only failure with some nonzero code is required; no particular code is pinned.
  EXPECT_NE(unload_missing.error, 0);
}

}  // namespace
