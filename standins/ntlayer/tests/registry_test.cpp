// The stand-in registry: values keep their bytes and types, keys are found
// without regard to case, rights and deleted keys give the system's codes, and
// the files stay readable.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ntlayer/win32.h"

namespace {

// Gives each test an empty registry in a directory of its own. The environment variable is the
// only link between the fixture and the calls under test. TearDown leaves it set, but the next
// SetUp overwrites it, so a test may unset it without harming the tests after it.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/ntlayer-reg-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    setenv("NTLAYER_REGISTRY", root_.c_str(), 1);
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

  // The caller owns the returned key and must close it. The check is an EXPECT because gtest's
  // ASSERT macros return without a value and cannot be used in a function that returns one.
  HKEY create(HKEY parent, const char* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }
  // Passes exactly the bytes of the string, inner zeros included. No terminator is added, so a
  // case that wants one must spell it out.
  static LSTATUS set(HKEY key, const char* name, DWORD type, const std::string& bytes) {
    return RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
  }
  // Folds the status into the result so that one comparison covers both: a failure with status
  // 1018 comes back as "<1018>". On success the string is cut by the returned size and not at the
  // first zero. A value over 2048 bytes would come back as a status.
  static std::string query(HKEY key, const char* name, DWORD* type) {
    BYTE data[2048];
    DWORD size = sizeof data;
    LSTATUS status = RegQueryValueExA(key, name, nullptr, type, data, &size);
    return status == ERROR_SUCCESS ? std::string(reinterpret_cast<char*>(data), size) : "<" + std::to_string(status) + ">";
  }
  std::string read_file(const std::string& path) {
    std::ifstream in(root_ + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string root_;
};

TEST_F(Registry, ValuesKeepTheirBytesAndTypes) {
  HKEY key = create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norvane\\Perl\\4.036\\Parameters");
  // Texts with a zero inside or at the end carry an explicit length, because a std::string made
  // from a bare literal stops at the first zero. The first one counts 7 + 2 + 7 characters and the
  // terminator, 17 in all. The later rows cover a type number without a name, a value of no bytes,
  // the unnamed default value, and a name holding characters that the file format must escape.
  const struct {
    const char* name;
    DWORD type;
    std::string bytes;
  } cases[] = {
      {"PRIVLIB", REG_SZ, std::string("d:\\lib1;;d:\\lib2\0", 17)},
      {"expand", REG_EXPAND_SZ, std::string("%PATH%\0", 7)},
      {"number", REG_DWORD, std::string("\x02\x01\x00\x00", 4)},
      {"binary", REG_BINARY, std::string("\x01\x00\x02", 3)},
      {"multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
      {"odd type", 0x12345, "x"},
      {"empty", REG_SZ, ""},
      {"", REG_SZ, std::string("default\0", 8)},
      {"with blank, %, @ and\nline", REG_SZ, "ok"},
  };
  for (const auto& c : cases) EXPECT_EQ(set(key, c.name, c.type, c.bytes), ERROR_SUCCESS) << c.name;
  RegCloseKey(key);

  // Reopening under another spelling makes every read below depend on the lookup ignoring case.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\NORVANE\\perl\\4.036\\parameters", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  for (const auto& c : cases) {
    // No case uses type 99, so a call that leaves the type unwritten fails the comparison.
    DWORD type = 99;
    EXPECT_EQ(query(key, c.name, &type), c.bytes) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
  }
  DWORD type = 0;
  EXPECT_EQ(query(key, "privlib", &type), cases[0].bytes);  // value names ignore case too
  RegCloseKey(key);

  // The directories keep the spelling used at creation. In the file a zero byte appears as %00,
  // and the default value's empty name as @.
  std::string file = read_file("HKEY_LOCAL_MACHINE/SOFTWARE/Norvane/Perl/4.036/Parameters/%values");
  EXPECT_NE(file.find("REG_SZ PRIVLIB d:\\lib1;;d:\\lib2%00\n"), std::string::npos) << file;
  EXPECT_NE(file.find("REG_DWORD number %02%01%00%00\n"), std::string::npos) << file;
  EXPECT_NE(file.find("REG_SZ @ default%00\n"), std::string::npos) << file;
}

TEST_F(Registry, QuerySizesFollowTheSystemRules) {
  HKEY key = create(HKEY_CURRENT_USER, "Sizes");
  ASSERT_EQ(set(key, "v", REG_BINARY, std::string(1025, 'x')), ERROR_SUCCESS);
  DWORD size = 0, type = 0;
  // A null data pointer asks for the size alone and counts as success.
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 1025u);
  BYTE small[1024];
  // The buffer is one byte short of the value's 1025, so the call must fail and still report the
  // full size needed.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 1025u);
  EXPECT_EQ(RegQueryValueExA(key, "missing", nullptr, &type, small, &size), ERROR_FILE_NOT_FOUND);

  char name[2];
  DWORD name_size = sizeof name, data_size = 0;
  ASSERT_EQ(set(key, "longer", REG_SZ, "x"), ERROR_SUCCESS);
  // Index 1 has to be "longer", the value set second, so values are listed in the order they were
  // set. Sorted by name, index 1 would be "v", which fits the two-byte buffer and would not give
  // this error.
  EXPECT_EQ(RegEnumValueA(key, 1, name, &name_size, nullptr, &type, nullptr, &data_size), ERROR_MORE_DATA);
  EXPECT_EQ(RegEnumValueA(key, 2, name, &name_size, nullptr, &type, nullptr, &data_size), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);
}

TEST_F(Registry, KeysAreFoundWithoutRegardToCaseAndListedInOrder) {
  DWORD disposition = 0;
  HKEY parent = create(HKEY_USERS, "Parent", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // Created out of order, and with names that a host file system or the escape scheme could trip
  // over: a slash, a leading percent sign and a leading dot. The slash belongs to the name and
  // does not separate keys.
  for (const char* name : {"beta", "Alpha", "gamma/delta", "%odd", ".hidden"}) RegCloseKey(create(parent, name));
  RegCloseKey(create(HKEY_USERS, "PARENT", &disposition));
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

  std::string listed;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // The call replaces the size with the name's length, so the capacity must be set again for
    // each index.
    DWORD size = sizeof name;
    LSTATUS status = RegEnumKeyExA(parent, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(status, ERROR_SUCCESS);
    EXPECT_EQ(size, std::string(name).size());
    listed += std::string(name) + "|";
  }
  EXPECT_EQ(listed, "%odd|.hidden|Alpha|beta|gamma/delta|");

  // The count of values starts at 9 to prove that the call writes the zero. The longest subkey
  // name is "gamma/delta", 5 + 1 + 5 = 11 characters without a terminator.
  DWORD subkeys = 0, longest = 0, values = 9;
  EXPECT_EQ(RegQueryInfoKeyA(parent, nullptr, nullptr, nullptr, &subkeys, &longest, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 5u);
  EXPECT_EQ(longest, 11u);
  EXPECT_EQ(values, 0u);
  RegCloseKey(parent);
}

TEST_F(Registry, RightsMissingKeysAndDeletedKeysGiveTheSystemCodes) {
  HKEY key = create(HKEY_LOCAL_MACHINE, "A\\B");
  RegCloseKey(key);
  HKEY read_only = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "A\\B", 0, KEY_READ, &read_only), ERROR_SUCCESS);
  EXPECT_EQ(set(read_only, "x", REG_SZ, "y"), ERROR_ACCESS_DENIED);
  EXPECT_LT(reinterpret_cast<uintptr_t>(read_only), 0x80000000u);  // carried as a 32-bit number

  HKEY missing = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "A\\C", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "\\A", 0, KEY_READ, &missing), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "A"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "A\\B"), ERROR_SUCCESS);
  DWORD type = 0;
  // The handle outlives its key: queries through it report the deletion (1018), yet it can still
  // be closed, once.
  EXPECT_EQ(query(read_only, "x", &type), "<1018>");
  EXPECT_EQ(RegCloseKey(read_only), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(read_only), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "A"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "A"), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, WithoutItsDirectoryThereIsNoRegistry) {
  unsetenv("NTLAYER_REGISTRY");
  HKEY key = nullptr;
  // Without a directory, opening looks like a missing key, while creating reports that the
  // registry could not be written.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_REGISTRY_IO_FAILED);
}

TEST_F(Registry, TheRegToolSetsAndShowsValues) {
  std::string tool = NTLAYER_REG_TOOL;
  std::string key = "\"HKLM\\SOFTWARE\\Norvane\\Perl\\4.036\\Parameters\"";
  // The tool runs as a child process and inherits NTLAYER_REGISTRY, so it works on this test's
  // directory. The single quotes keep the shell from ending the command at the semicolon.
  ASSERT_EQ(std::system((tool + " add " + key + " /v PRIVLIB /d 'd:\\lib1;d:\\lib2' /f").c_str()), 0);
  // 258 is 0x102, stored low byte first as 02 01 00 00 and shown again as 0x102 by the query
  // below.
  ASSERT_EQ(std::system((tool + " add " + key + " /v Count /t REG_DWORD /d 258").c_str()), 0);
  HKEY handle = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norvane\\Perl\\4.036\\Parameters", 0, KEY_READ, &handle),
            ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(query(handle, "PRIVLIB", &type), std::string("d:\\lib1;d:\\lib2\0", 16));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(query(handle, "Count", &type), std::string("\x02\x01\x00\x00", 4));
  RegCloseKey(handle);

  FILE* out = popen((tool + " query " + key).c_str(), "r");
  ASSERT_NE(out, nullptr);
  char buffer[4096] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
  pclose(out);
  std::string shown(buffer, n);
  EXPECT_NE(shown.find("    PRIVLIB    REG_SZ    d:\\lib1;d:\\lib2\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("    Count    REG_DWORD    0x102\n"), std::string::npos) << shown;
  EXPECT_EQ(std::system((tool + " delete " + key + " /v Count /f").c_str()), 0);
  // The value is gone after the first delete, so a second one must give a failing exit status.
  EXPECT_NE(std::system((tool + " delete " + key + " /v Count /f 2>/dev/null").c_str()), 0);
}

}  // namespace
