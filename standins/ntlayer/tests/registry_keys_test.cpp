// The stand-in's calls on whole keys: classes, security descriptors, the
// token's privileges, hive files and other machines.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ntlayer/win32.h"

namespace {

// Each test gets a registry of its own in a fresh directory. Privileges are not part of that:
// token.cpp keeps enabled ones for the life of the process, so a test that depends on one being
// off must turn it off itself.
class WholeKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/ntlayer-keys-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    setenv("NTLAYER_REGISTRY", (root_ + "/registry").c_str(), 1);
    unsetenv("NTLAYER_PRIVILEGES");
  }
  void TearDown() override {
    unsetenv("NTLAYER_PRIVILEGES");
    // Removes the hive files as well, since file() puts them under the same root.
    std::system(("rm -rf '" + root_ + "'").c_str());
  }
  // Opens the key if it exists already; the caller closes the handle. The check is an EXPECT
  // because an ASSERT cannot stand in a function that returns a value.
  HKEY create(HKEY parent, const char* path, const char* key_class = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(parent, path, 0, const_cast<char*>(key_class), 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    return key;
  }
  // Stores exactly the bytes given. A REG_SZ has a terminator only if the caller's string includes
  // it, hence the explicit lengths in std::string("one\0", 4).
  static void set(HKEY key, const char* name, DWORD type, const std::string& bytes) {
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
  // Gives the data bytes, or the status in angle brackets, so one comparison covers both: a value
  // that does not exist reads "<2>", ERROR_FILE_NOT_FOUND.
  static std::string query(HKEY key, const char* name) {
    BYTE data[256];
    DWORD size = sizeof data;
    LSTATUS status = RegQueryValueExA(key, name, nullptr, nullptr, data, &size);
    return status == ERROR_SUCCESS ? std::string(reinterpret_cast<char*>(data), size)
                                   : "<" + std::to_string(status) + ">";
  }
  static void enable(const char* privilege, bool on = true) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId());
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(process, TOKEN_ADJUST_PRIVILEGES, &token));
    TOKEN_PRIVILEGES record{};
    record.PrivilegeCount = 1;
    ASSERT_TRUE(LookupPrivilegeValueA(nullptr, privilege, &record.Privileges[0].Luid));
    record.Privileges[0].Attributes = on ? SE_PRIVILEGE_ENABLED : 0;
    // The call returns TRUE even when the token does not hold the privilege, and says so only
    // through GetLastError.
    ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &record, sizeof record, nullptr, nullptr));
    // Both handles must go, because the token test counts the open handles of the whole process
    // and expects just its own two.
    CloseHandle(token);
    CloseHandle(process);
  }
  std::string file(const char* name) const { return root_ + "/" + name; }
  std::string root_;
};

TEST_F(WholeKeys, ClassesAreKeptAndReported) {
  HKEY top = create(HKEY_CURRENT_USER, "Top");
  RegCloseKey(create(top, "with", "a class"));
  RegCloseKey(create(top, "with", "another"));  // an existing key keeps its class
  RegCloseKey(create(top, "without"));
  char name[64], key_class[64];
  DWORD name_size = sizeof name, class_size = sizeof key_class;
  // Index 0 is "with" because subkeys are listed alphabetically and it sorts before "without".
  ASSERT_EQ(RegEnumKeyExA(top, 0, name, &name_size, nullptr, key_class, &class_size, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "with");
  // The text tells which class was kept; the length would not, as "another" has seven characters
  // too.
  EXPECT_STREQ(key_class, "a class");
  EXPECT_EQ(class_size, 7u);
  class_size = 7;  // no room for the terminator
  // Both sizes are in and out. The first call left 4 here, the length of "with", which has no room
  // for the terminator, so without the reset the name and not the class would cause the error.
  name_size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(top, 0, name, &name_size, nullptr, key_class, &class_size, nullptr), ERROR_MORE_DATA);
  DWORD longest_class = 0;
  ASSERT_EQ(RegQueryInfoKeyA(top, nullptr, nullptr, nullptr, nullptr, nullptr, &longest_class, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // Counted without the terminator, like class_size above.
  EXPECT_EQ(longest_class, 7u);
  // A key with a class can still be deleted.
  EXPECT_EQ(RegDeleteKeyA(top, "with"), ERROR_SUCCESS);
  RegCloseKey(top);
}

TEST_F(WholeKeys, EveryKeyHasADescriptorThatCanBeReplacedPartByPart) {
  HKEY key = create(HKEY_CURRENT_USER, "Secured");
  DWORD size = 20;
  BYTE header[20];
  // Twenty bytes hold the header alone, so the call must fail and put the needed size into size,
  // which is compared with what RegQueryInfoKeyA reports.
  EXPECT_EQ(RegGetKeySecurity(key, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                       DACL_SECURITY_INFORMATION,
                              header, &size),
            ERROR_INSUFFICIENT_BUFFER);
  DWORD full = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             &full, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(size, full);
  std::string whole(size, '\0');
  // 7 is owner (1), group (2) and access list (4) together.
  ASSERT_EQ(RegGetKeySecurity(key, 7, whole.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(whole[0], 1);                                  // revision
  // The control word is little-endian at bytes 2 and 3: SE_SELF_RELATIVE, 0x8000, shows as 0x80 in
  // the upper byte, and SE_DACL_PRESENT lies in the lower one.
  EXPECT_EQ(static_cast<unsigned char>(whole[3]), 0x80);  // self-relative
  EXPECT_EQ(whole[2] & SE_DACL_PRESENT, SE_DACL_PRESENT);

  DWORD owner_size = 0;
  EXPECT_EQ(RegGetKeySecurity(key, OWNER_SECURITY_INFORMATION, nullptr, &owner_size), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(owner_size, 20u + 16u);  // the header and S-1-5-32-544
  // KEY_ALL_ACCESS does not include ACCESS_SYSTEM_SECURITY, the right that the audit list needs.
  EXPECT_EQ(RegGetKeySecurity(key, SACL_SECURITY_INFORMATION, header, &size), ERROR_ACCESS_DENIED);

  // A descriptor with only an owner replaces the owner and leaves the access list.
  std::string owner(owner_size, '\0');
  ASSERT_EQ(RegGetKeySecurity(key, OWNER_SECURITY_INFORMATION, owner.data(), &owner_size), ERROR_SUCCESS);
  // Byte 28 comes after the 20-byte header and the SID's 8 bytes of revision, count and authority,
  // so it is the low byte of the first subauthority.
  owner[20 + 8] = 18;  // S-1-5-32-544 becomes S-1-5-32-18
  ASSERT_EQ(RegSetKeySecurity(key, OWNER_SECURITY_INFORMATION, owner.data()), ERROR_SUCCESS);
  std::string after(full, '\0');
  size = full;
  ASSERT_EQ(RegGetKeySecurity(key, 7, after.data(), &size), ERROR_SUCCESS);
  EXPECT_EQ(after.substr(20 + 8, 1), std::string(1, '\x12'));
  // The owner ends at 20 + 16 = 36. The new one has the same length, so group and access list keep
  // their offsets and can be compared byte for byte.
  EXPECT_EQ(after.substr(36), whole.substr(36));

  std::string broken = whole;
  // Revision 1 is the only one a descriptor may have.
  broken[0] = 2;
  EXPECT_EQ(RegSetKeySecurity(key, 7, broken.data()), ERROR_INVALID_SECURITY_DESCR);
  // 8 is the audit list, refused for writing as it was for reading.
  EXPECT_EQ(RegSetKeySecurity(key, 8, whole.data()), ERROR_ACCESS_DENIED);
  HKEY reader = nullptr;
  // KEY_QUERY_VALUE brings neither READ_CONTROL nor WRITE_DAC, so this handle may neither read the
  // descriptor nor replace the access list.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Secured", 0, KEY_QUERY_VALUE, &reader), ERROR_SUCCESS);
  EXPECT_EQ(RegGetKeySecurity(reader, 7, after.data(), &size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetKeySecurity(reader, 4, whole.data()), ERROR_ACCESS_DENIED);
  RegCloseKey(reader);
  RegCloseKey(key);
  // Deleting must also work for a key that has had a descriptor set.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Secured"), ERROR_SUCCESS);
}

TEST_F(WholeKeys, ADamagedSecurityFileGivesTheDefaultDescriptor) {
  HKEY key = create(HKEY_CURRENT_USER, "Damaged");
  DWORD size = 0;
  // A null buffer of size 0 asks for the needed size only.
  EXPECT_EQ(RegGetKeySecurity(key, 7, nullptr, &size), ERROR_INSUFFICIENT_BUFFER);
  std::string fresh(size, '\0');
  ASSERT_EQ(RegGetKeySecurity(key, 7, fresh.data(), &size), ERROR_SUCCESS);
  // Parts that reach past the file's end: an owner of 15 subauthorities in 8
  // bytes, and an access list whose header says 200 bytes.
  std::string header("\x01\x00\x04\x80\x14\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20);
  // Bytes 4 and 16 are the low bytes of the owner and access list offsets. This variant has no
  // owner and puts the list at 0x14 = 20, right behind the header.
  std::string dacl_header = header;
  dacl_header[4] = 0;
  dacl_header[16] = 0x14;
  // Fifteen subauthorities would need 8 + 15 * 4 = 68 bytes where 8 follow, and 0xc8 = 200 bytes
  // of list are claimed where again 8 follow.
  for (const std::string& damaged : {header + std::string("\x01\x0f\0\0\0\0\0\x05", 8),
                                     dacl_header + std::string("\x02\0\xc8\0\0\0\0\0", 8)}) {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the descriptor is read back.
    std::ofstream(root_ + "/registry/HKEY_CURRENT_USER/Damaged/%security", std::ios::binary) << damaged;
    std::string read(size, '\0');
    DWORD read_size = size;
    ASSERT_EQ(RegGetKeySecurity(key, 7, read.data(), &read_size), ERROR_SUCCESS);
    // Damage is not reported as an error: the key reads as if no descriptor had ever been set.
    EXPECT_EQ(read.substr(0, read_size), fresh);
  }
  RegCloseKey(key);
}

TEST_F(WholeKeys, TheTokenEnablesOnlyHeldPrivileges) {
  // Any process id but our own is refused; the neighbouring one need not exist.
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId() + 1), nullptr);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId());
  ASSERT_NE(process, nullptr);
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(process, TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
  DWORD handles = 0;
  ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handles));
  // The process handle and the token. GetCurrentProcess gives a constant that is not counted.
  EXPECT_EQ(handles, 2u);
  LUID luid{};
  EXPECT_FALSE(LookupPrivilegeValueA(nullptr, "SeNoSuchPrivilege", &luid));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_PRIVILEGE));
  ASSERT_TRUE(LookupPrivilegeValueA(nullptr, "SeRestorePrivilege", &luid));
  TOKEN_PRIVILEGES record{1, {{luid, SE_PRIVILEGE_ENABLED}}};
  // The variable is read at each adjustment, so the same token can be refused here and granted
  // below. The lookup above does not depend on it.
  setenv("NTLAYER_PRIVILEGES", "SeBackupPrivilege", 1);
  // TRUE although nothing was enabled; only the last error shows that the privilege is not held.
  EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &record, sizeof record, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ALL_ASSIGNED));
  setenv("NTLAYER_PRIVILEGES", "SeBackupPrivilege,SeRestorePrivilege", 1);
  EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &record, sizeof record, nullptr, nullptr));
  // Success has to set the last error to 0 itself, or the code of the adjustment before would
  // still stand.
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_TRUE(CloseHandle(token));
  EXPECT_TRUE(CloseHandle(process));
  // The first close took the handle out of the table, so the same number is now unknown.
  EXPECT_FALSE(CloseHandle(process));
  ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handles));
  EXPECT_EQ(handles, 0u);
}

TEST_F(WholeKeys, HiveFilesRoundTrip) {
  // The token test leaves the restore privilege enabled when it runs earlier in the same process,
  // so both are turned off before the refusals are tested.
  enable(SE_BACKUP_NAME, false);
  enable(SE_RESTORE_NAME, false);
  HKEY source = create(HKEY_CURRENT_USER, "Source");
  set(source, "text", REG_SZ, std::string("one\0", 4));
  set(source, "", REG_BINARY, std::string("\x01\0 %\n", 5));
  HKEY child = create(source, "Child key", "its class");
  set(child, "n", REG_DWORD, std::string("\x02\x01\0\0", 4));
  RegCloseKey(child);
  std::string hive = file("source.hiv");
  EXPECT_EQ(RegSaveKeyA(source, hive.c_str(), nullptr), ERROR_PRIVILEGE_NOT_HELD);
  enable(SE_BACKUP_NAME);
  ASSERT_EQ(RegSaveKeyA(source, hive.c_str(), nullptr), ERROR_SUCCESS);
  // Saving never overwrites: the file must not exist yet.
  EXPECT_EQ(RegSaveKeyA(source, hive.c_str(), nullptr), ERROR_ALREADY_EXISTS);

  // Loading needs the restore privilege too, and only below HKLM and HKU.
  EXPECT_EQ(RegLoadKeyA(HKEY_USERS, "Loaded", hive.c_str()), ERROR_PRIVILEGE_NOT_HELD);
  enable(SE_RESTORE_NAME);
  EXPECT_EQ(RegLoadKeyA(HKEY_CURRENT_USER, "Loaded", hive.c_str()), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegLoadKeyA(HKEY_USERS, "Loaded", file("missing.hiv").c_str()), ERROR_FILE_NOT_FOUND);
  std::ofstream(file("not-a-hive")) << "text\n";
  EXPECT_EQ(RegLoadKeyA(HKEY_USERS, "Loaded", file("not-a-hive").c_str()), ERROR_NOT_REGISTRY_FILE);
  ASSERT_EQ(RegLoadKeyA(HKEY_USERS, "Loaded", hive.c_str()), ERROR_SUCCESS);
  EXPECT_EQ(RegLoadKeyA(HKEY_USERS, "Loaded", hive.c_str()), ERROR_ALREADY_EXISTS);
  HKEY loaded = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_USERS, "Loaded\\Child key", 0, KEY_ALL_ACCESS, &loaded), ERROR_SUCCESS);
  EXPECT_EQ(query(loaded, "n"), std::string("\x02\x01\0\0", 4));
  char key_class[32];
  DWORD class_size = sizeof key_class;
  ASSERT_EQ(RegQueryInfoKeyA(loaded, key_class, &class_size, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_STREQ(key_class, "its class");
  set(loaded, "added", REG_SZ, std::string("later\0", 6));
  RegCloseKey(loaded);
  // The subkey goes first, so the refusal on the next line is due to the key being a hive's root
  // and not to subkeys under it. The deletion also serves as the change to look for after
  // reloading.
  EXPECT_EQ(RegDeleteKeyA(HKEY_USERS, "Loaded\\Child key"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_USERS, "Loaded"), ERROR_ACCESS_DENIED);  // a hive's root goes by unloading
  // Windows refuses to unload a hive while a key in it is open.
  HKEY held = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_USERS, "Loaded", 0, KEY_READ, &held), ERROR_SUCCESS);
  EXPECT_EQ(RegUnLoadKeyA(HKEY_USERS, "Loaded"), ERROR_ACCESS_DENIED);
  RegCloseKey(held);
  // Unloading writes the hive back and removes the key.
  ASSERT_EQ(RegUnLoadKeyA(HKEY_USERS, "Loaded"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(HKEY_USERS, "Loaded", 0, KEY_READ, &loaded), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegUnLoadKeyA(HKEY_USERS, "Loaded"), ERROR_FILE_NOT_FOUND);
  // A hive file is not tied to the place it was loaded at, so it may come back under another root
  // and name.
  ASSERT_EQ(RegLoadKeyA(HKEY_LOCAL_MACHINE, "Again", hive.c_str()), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Again", 0, KEY_ALL_ACCESS, &loaded), ERROR_SUCCESS);
  EXPECT_EQ(query(loaded, "text"), std::string("one\0", 4));
  EXPECT_EQ(query(loaded, ""), std::string("\x01\0 %\n", 5));
  HKEY gone = nullptr;
  // The file was saved with this subkey, so its absence now shows that unloading wrote the changed
  // hive back.
  EXPECT_EQ(RegOpenKeyExA(loaded, "Child key", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);

  // Replacing puts a new file behind the loaded hive for its next load.
  std::string saved_again = file("other.hiv");
  // The source key was never touched by the changes to the loaded copy, so this file does contain
  // "Child key".
  ASSERT_EQ(RegSaveKeyA(source, saved_again.c_str(), nullptr), ERROR_SUCCESS);
  // An ordinary key is no hive's root and has no file behind it to replace.
  EXPECT_EQ(RegReplaceKeyA(source, nullptr, saved_again.c_str(), file("old1.hiv").c_str()),
            ERROR_INVALID_PARAMETER);
  ASSERT_EQ(RegReplaceKeyA(HKEY_LOCAL_MACHINE, "Again", saved_again.c_str(), file("old.hiv").c_str()),
            ERROR_SUCCESS);
  // Both files hold the same text, so this shows only that the open key still reads after the
  // replacement.
  EXPECT_EQ(query(loaded, "text"), std::string("one\0", 4));
  // Must come before the unload, which is refused while a key in the hive is open.
  RegCloseKey(loaded);
  ASSERT_EQ(RegUnLoadKeyA(HKEY_LOCAL_MACHINE, "Again"), ERROR_SUCCESS);

  // Restoring replaces a key's values and subkeys.
  HKEY target = create(HKEY_CURRENT_USER, "Target");
  set(target, "stale", REG_SZ, "x");
  RegCloseKey(create(target, "Stale subkey"));
  EXPECT_EQ(RegRestoreKeyA(target, file("missing.hiv").c_str(), 0), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegRestoreKeyA(target, saved_again.c_str(), 0), ERROR_SUCCESS);
  // 2 is ERROR_FILE_NOT_FOUND: the value that the file does not contain is gone.
  EXPECT_EQ(query(target, "stale"), "<2>");
  EXPECT_EQ(query(target, "text"), std::string("one\0", 4));
  HKEY restored = nullptr;
  // Opened in another letter case than it was saved with, as key names compare without regard to
  // case.
  ASSERT_EQ(RegOpenKeyExA(target, "child KEY", 0, KEY_READ, &restored), ERROR_SUCCESS);
  EXPECT_EQ(query(restored, "n"), std::string("\x02\x01\0\0", 4));
  EXPECT_EQ(RegOpenKeyExA(target, "Stale subkey", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  RegCloseKey(restored);
  RegCloseKey(target);
  RegCloseKey(source);
}

TEST_F(WholeKeys, OnlyThisMachinesRegistryConnects) {
  char node[256];
  DWORD size = sizeof node;
  ASSERT_TRUE(GetComputerNameA(node, &size));
  // The empty string stands for a null machine name; the others are the bare node name and the
  // name after two backslashes.
  for (std::string machine : {std::string(), std::string(node), "\\\\" + std::string(node)}) {
    HKEY result = nullptr;
    ASSERT_EQ(RegConnectRegistryA(machine.empty() ? nullptr : machine.c_str(), HKEY_LOCAL_MACHINE, &result),
              ERROR_SUCCESS)
        << machine;
    // The predefined key itself comes back, not a handle of its own.
    EXPECT_EQ(result, HKEY_LOCAL_MACHINE);
  }
  HKEY result = nullptr;
  // An empty name, as opposed to a null one, also means this machine.
  EXPECT_EQ(RegConnectRegistryA("", HKEY_USERS, &result), ERROR_SUCCESS);
  EXPECT_EQ(result, HKEY_USERS);
  // Cleared so that the last check can tell that a failed connection stores no key.
  result = nullptr;
  EXPECT_EQ(RegConnectRegistryA("elsewhere", HKEY_LOCAL_MACHINE, &result), ERROR_BAD_NETPATH);
  EXPECT_EQ(result, nullptr);
}

}  // namespace
