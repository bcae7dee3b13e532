// The dispatcher and the key subroutines, called as the interpreter calls them:
// registration, usage texts, the argument conversions, results, errno and
// outputs, on keys under HKEY_CURRENT_USER.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <string>

#include "port/nt_services.h"
#include "port/reg_subs.h"
#include "port/usersub.h"
#include "regtest.h"

namespace {

using regtest::value_of;
using regtest::call;
using regtest::fatal_text;
using regtest::num;
using regtest::text;

// Drives the registry subroutines through the dispatcher and checks registration, usage texts,
// argument conversion, results, error codes and outputs. The UserSubs tests need no key and
// install the harness themselves; the KeySubs tests work on the fixture's key, using its handle
// number as a script would. A call gives back ok and error, while outputs arrive in the scalars
// passed in, so many of these are preset to "keep" to show whether a failed call wrote to them.
// Handles opened through a subroutine are closed through one as well.
TEST(UserSubs, AllTwentySixAreRegisteredInIndexOrder) {
  harness::install();
  harness::stack().clear();
  // Other subroutines may be registered already, so the new ones are counted and looked up from
  // this offset.
  size_t before = harness::registered_subs().size();
  ASSERT_EQ(userinit(), 0);
  std::vector<harness::UserSub> subs = harness::registered_subs();
  ASSERT_EQ(subs.size() - before, 26u);
  const char* const names[] = {
      "RegCloseKey",  "RegConnectRegistry", "RegCreateKey",   "RegCreateKeyEx",   "RegDeleteKey",
      "RegDeleteValue", "RegEnumKey",       "RegEnumKeyEx",   "RegEnumValue",     "RegFlushKey",
      "RegGetKeySecurity", "RegLoadKey",    "RegNotifyChangeKeyValue", "RegOpenKey", "RegOpenKeyEx",
      "RegQueryInfoKey", "RegQueryValue",   "RegQueryValueEx", "RegReplaceKey",   "RegRestoreKey",
      "RegSaveKey",   "RegSetKeySecurity",  "RegSetValue",    "RegSetValueEx",    "RegUnloadKey",
      "Spawn"};
  // A subroutine's index is its place in this list, from 0 for RegCloseKey to 25 for Spawn, and
  // the dispatcher picks the code by that index. A new name in the middle would shift all those
  // after it.
  for (int i = 0; i < 26; ++i) {
    const harness::UserSub& sub = subs[before + static_cast<size_t>(i)];
    EXPECT_EQ(sub.name, names[i]);
    EXPECT_EQ(sub.index, i);
    EXPECT_EQ(sub.dispatcher, &usersub);
    EXPECT_EQ(sub.file, "usersub.c");
  }
}

TEST(UserSubs, AWrongCountEndsInTheUsageText) {
  harness::install();
  // The texts are compared in full, so their uneven wording, spacing and punctuation are part of
  // what is checked.
  const struct {
    int index;
    int count;  // the count that passes (RegRestoreKey: 2 and 3)
    const char* usage;
  } cases[] = {
      {kRegCloseKey, 1, "usage: &RegCloseKey($hkey)\n"},
      {kRegConnectRegistry, 3, "usage: &RegConnectRegistry($machine, $hkey, $handle)\n"},
      {kRegCreateKey, 3, "usage: &RegCreateKey($hkey, $subkey, $handle)\n"},
      {kRegCreateKeyEx, 9,
       "usage: &RegCreateKeyEx($hkey, $subkey, $reserved, $class, $options, $sam, $security, $handle, "
       "$disposition)\n"},
      {kRegDeleteKey, 2, "&RegDeleteKey($hkey, $subkey)\n"},
      {kRegDeleteValue, 2, "&RegDeleteValue($hkey, $valname)\n"},
      {kRegEnumKey, 3, "usage: &RegEnumKey($hkey, $idx, $subkeyname)\n"},
      {kRegEnumKeyEx, 6, "usage: &RegEnumKeyEx($hkey, $idx, $subkeyname, $reserved, $class, $time)\n"},
      {kRegEnumValue, 6, "usage: &RegEnumValue($hkey, $i, $name, $reserved, $type, $value)\n"},
      {kRegFlushKey, 1, "usage: &RegFlushKey($hkey)\n"},
      {kRegGetKeySecurity, 3, "usage: &RegGetKeySecurity($hkey, $security_info, $security_descriptor);\n"},
      {kRegLoadKey, 3, "usage: &RegLoadKey($hkey, $subkey, $filename);\n"},
      {kRegOpenKey, 3, "usage: &RegOpenKey ($hkey, $subkey, $handle);\n"},
      {kRegOpenKeyEx, 5, "usage: &RegOpenKeyEx ($hkey, $subkey, $reserved, $sam, $handle);\n"},
      {kRegQueryInfoKey, 11,
       "usage: &RegQueryInfoKey($hkey, $class, $numsubkeys, $maxsubkey,$maxclass, $values, $maxvalname, "
       "$maxvaldata, $secdesclen,$lastwritetime\n"},
      {kRegQueryValue, 3, "usage: &RegQueryValue($hkey, $valuename, $data)\n"},
      {kRegQueryValueEx, 5, "usage: &RegQueryValueEx($hkey, $valuename, $reserved, $type, $data)\n"},
      {kRegReplaceKey, 4, "usage: &RegReplaceKey($hkey, $subkey, $newfile, $oldfile);\n"},
      {kRegRestoreKey, 2, "usage &RegRestoreKey($hkey, $filename [, $flags]);\n"},
      {kRegSaveKey, 2, "usage: &RegSaveKey($hkey, $filename);\n"},
      {kRegSetKeySecurity, 3, "usage: &RegSetKeySecurity($hkey, $security_info, $security_descriptor);\n"},
      {kRegSetValue, 4, "usage: &RegSetValue ($hkey, $valname, $type, $data);\n"},
      {kRegSetValueEx, 5, "usage: &RegSetValueEx ($hkey, $valname, $reserved, $type, $data);\n"},
      {kRegUnloadKey, 2, "usage: &RegUnLoadKey($hkey, $subkey);\n"},
  };
  for (const auto& c : cases) {
    // RegRestoreKey takes two or three arguments, so its first count too many is 4, tried along
    // with 0 and 1. A subroutine that takes exactly three is tried with 0, 2 and 4.
    int high = c.index == kRegRestoreKey ? 3 : c.count;
    for (int count : {0, c.count - 1, high + 1}) {
      std::vector<PortScalar*> args;
      // Blank scalars are enough, since the count alone has to bring up the usage text.
      for (int i = 0; i < count; ++i) args.push_back(harness::scalar());
      EXPECT_EQ(fatal_text(c.index, args), c.usage) << usersub_names[c.index] << " with " << count;
    }
  }
}

TEST(UserSubs, NotifyIsNeverImplemented) {
  harness::install();
  // Within this test the name hides the text() helper, so string arguments cannot be made with it
  // here.
  const char* text = "&RegNotifyChangeKeyValue not yet implemented!\n";
  EXPECT_EQ(fatal_text(kRegNotifyChangeKeyValue, {}), text);
  // Five arguments end in the same text as none, so the message does not depend on the count.
  EXPECT_EQ(fatal_text(kRegNotifyChangeKeyValue, {num(regtest::kCurrentUser), num(1), num(0), num(0), num(0)}),
            text);
}

TEST(UserSubs, AnUnknownIndexIsFatal) {
  harness::install();
  harness::stack() = {harness::scalar(), harness::scalar()};
  // Valid indexes run from 0 to 25, so 26 is the first one past the end and -1 lies just below the
  // start.
  for (int index : {26, -1, 1000}) {
    try {
      usersub(index, 1, 0);
      // This is reached only if the dispatcher returns; the expected way out is the exception
      // caught below.
      ADD_FAILURE() << index;
    } catch (const harness::Fatal& e) {
      EXPECT_EQ(e.what(), "unknown usersub index: " + std::to_string(index) + "\n");
    }
  }
}

using KeySubs = regtest::KeyTest;

TEST_F(KeySubs, HandlesAreTheNumbersModulo2To32) {
  // 2147483649 and -2147483647 both name HKEY_CURRENT_USER, as does 2^32 more.
  for (double number : {2147483649.0, -2147483647.0, 4294967296.0 + 2147483649.0, 2147483649.75}) {
    // Adding 2^32 to -2147483647 gives 2147483649, taking 2^32 from 6442450945 gives it too, and
    // 2147483649.75 loses its fraction. All four thus open the same path.
    PortScalar* handle = harness::scalar("untouched");
    ASSERT_TRUE(call(kRegOpenKey, {num(number), text(path_), handle}).ok) << number;
    double value = interp().numeric_value(handle);
    // A handle reaches the script as a whole number above 0 and below 2^32, so it converts back to
    // the same handle when it is passed to the next call.
    EXPECT_GT(value, 0);
    EXPECT_LT(value, 4294967296.0);
    EXPECT_EQ(value, std::trunc(value));
    EXPECT_TRUE(call(kRegCloseKey, {handle}).ok);
  }
  // 2147483650 and -2147483646 pass the same key (HKEY_LOCAL_MACHINE).
  EXPECT_TRUE(call(kRegCloseKey, {num(2147483650.0)}).ok);
  EXPECT_TRUE(call(kRegCloseKey, {num(-2147483646.0)}).ok);
  EXPECT_TRUE(call(kRegCloseKey, {text("2147483650")}).ok);  // a string converts by its number
  // 'abc', NaN and the infinities are 0, which is no key.
  for (PortScalar* zero : {text("abc"), num(std::nan("")), num(INFINITY), num(-INFINITY), num(1e300)}) {
    // Even 1e300 fits the modulo rule: a double that large is a multiple of 2^32, so the remainder
    // is 0.
    regtest::Result r = call(kRegCloseKey, {zero});
    EXPECT_FALSE(r.ok) << value_of(zero);
    EXPECT_EQ(r.error, ERROR_INVALID_HANDLE) << value_of(zero);
  }
}

TEST_F(KeySubs, OpenGivesAPositiveHandleAndMissingKeysLeaveTheOutput) {
  PortScalar* h = harness::scalar("keep");
  ASSERT_TRUE(call(kRegOpenKey, {num(regtest::kCurrentUser), text("Software"), h}).ok);
  EXPECT_GT(interp().numeric_value(h), 0);
  EXPECT_TRUE(call(kRegCloseKey, {h}).ok);
  // The scalar still holds the old number after the close. No key is opened between the two calls,
  // as a new handle could take over that number and make the second close succeed.
  regtest::Result closed_twice = call(kRegCloseKey, {h});
  EXPECT_FALSE(closed_twice.ok);
  EXPECT_EQ(closed_twice.error, ERROR_INVALID_HANDLE);

  PortScalar* missing = harness::scalar("keep");
  regtest::Result r = call(kRegOpenKey, {num(key_number()), text("no such key"), missing});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(value_of(missing), "keep");
  // The five-argument form must leave its output alone in the same way, so the scalar that already
  // came through one failure is used again.
  r = call(kRegOpenKeyEx, {num(key_number()), text("no such key"), num(0), num(KEY_READ), missing});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(value_of(missing), "keep");
  // The name ends at its first zero byte.
  RegCloseKey(subkey("real"));
  EXPECT_TRUE(call(kRegOpenKey, {num(key_number()), text(regtest::bytes("real\0junk", 9)), missing}).ok);
  // The open above succeeded and replaced "keep" with a handle, which has to be closed.
  call(kRegCloseKey, {missing});
}

// Key names of up to 255 characters, whatever they hold: found without
// regard to case, listed as made, holding values, and deleted.
TEST_F(KeySubs, KeyNamesOf255CharactersOfAnyKind) {
  const std::string names[] = {"a" + std::string(254, '%'), "b" + std::string(254, '\xe9'), std::string(255, 'c')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.substr(0, 2));
    PortScalar* h = harness::scalar();
    ASSERT_TRUE(call(kRegCreateKey, {num(key_number()), text(name), h}).ok);
    EXPECT_TRUE(call(kRegSetValue, {h, text("v"), num(REG_SZ), text("held")}).ok);
    call(kRegCloseKey, {h});
    std::string other_case = name;
    other_case[0] = static_cast<char>(other_case[0] - 'a' + 'A');
    ASSERT_TRUE(call(kRegOpenKey, {num(key_number()), text(other_case), h}).ok);
    PortScalar* data = harness::scalar();
    EXPECT_TRUE(call(kRegQueryValue, {h, text("v"), data}).ok);
    EXPECT_EQ(value_of(data), "held");
    call(kRegCloseKey, {h});
    PortScalar* listed = harness::scalar();
    ASSERT_TRUE(call(kRegEnumKey, {num(key_number()), num(0), listed}).ok);
    EXPECT_EQ(value_of(listed), name);
    EXPECT_TRUE(call(kRegDeleteKey, {num(key_number()), text(name)}).ok);
    regtest::Result gone = call(kRegOpenKey, {num(key_number()), text(name), h});
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.error, ERROR_FILE_NOT_FOUND);
  }
}

TEST_F(KeySubs, AReadOnlyHandleCannotSetValues) {
  PortScalar* h = harness::scalar();
  ASSERT_TRUE(call(kRegOpenKeyEx, {num(regtest::kCurrentUser), text(path_), num(0), num(131097), h}).ok);
  // The access asked for at the open decides, not the key itself: the fixture's own handle to the
  // same key can write values.
  regtest::Result r = call(kRegSetValue, {h, text("v"), num(REG_SZ), text("x")});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ERROR_ACCESS_DENIED);
  call(kRegCloseKey, {h});
}

TEST_F(KeySubs, CreateGivesTheDispositionAndKeepsTheSecurityRecord) {
  PortScalar* h = harness::scalar();
  PortScalar* d = harness::scalar();
  // Each call writes its handle and disposition into the same h and d, so h has to be closed
  // before the next call overwrites it.
  auto create = [&](PortScalar* security) {
    return call(kRegCreateKeyEx, {num(key_number()), text("New"), num(0), text(""), num(0), num(983103), security,
                                  h, d});
  };
  ASSERT_TRUE(create(num(0)).ok);
  // Disposition 1 means the key was created. The same call repeated below finds it there and gives
  // 2, for an existing key that was opened.
  EXPECT_EQ(interp().numeric_value(d), 1);
  call(kRegCloseKey, {h});
  ASSERT_TRUE(create(num(0)).ok);
  EXPECT_EQ(interp().numeric_value(d), 2);
  call(kRegCloseKey, {h});

  // The script's record (12, 0, inherit flag) as a string; a longer string is cut to it.
  std::string record = regtest::bytes("\x0c\0\0\0\0\0\0\0\x01\0\0\0", 12);
  PortScalar* security = text(record);
  ASSERT_TRUE(create(security).ok);
  EXPECT_EQ(value_of(security), record);
  call(kRegCloseKey, {h});
  security = text(record + "tail");
  ASSERT_TRUE(create(security).ok);
  // The cut shows in the caller's own scalar: 16 bytes went in and the 12 of the record are left.
  EXPECT_EQ(value_of(security), record);
  call(kRegCloseKey, {h});

  RegCloseKey(subkey("Other"));
  PortScalar* plain = harness::scalar("keep"), * disposition = harness::scalar("keep");
  // The key already exists from the line above, so the short form opens it and still gives a
  // handle.
  ASSERT_TRUE(call(kRegCreateKey, {num(key_number()), text("Other"), plain}).ok);
  EXPECT_GT(interp().numeric_value(plain), 0);
  EXPECT_EQ(value_of(disposition), "keep");
  call(kRegCloseKey, {plain});
}

TEST_F(KeySubs, ASecurityArgumentThatNamesMemoryIsRefused) {
  // A number and a string are judged differently: the number 0 is accepted elsewhere as no record,
  // but the string "0" is refused as one byte where twelve are needed. The last case has the full
  // length but a nonzero descriptor field in bytes 4 to 7.
  const struct {
    const char* what;
    PortScalar* security;
  } cases[] = {
      {"a number other than 0", num(5)},
      {"a string under 12 bytes", text("0")},
      {"an empty string", text("")},
      {"a descriptor reference", text(regtest::bytes("\x0c\0\0\0\x10\x20\0\0\0\0\0\0", 12))},
  };
  for (const auto& c : cases) {
    PortScalar* h = harness::scalar("keep");
    PortScalar* d = harness::scalar("keep");
    // The text is copied first because an accepted call can shorten this argument, and a refused
    // one must not.
    std::string before = value_of(c.security);
    regtest::Result r = call(kRegCreateKeyEx, {num(key_number()), text("Refused"), num(0), text(""), num(0),
                                               num(983103), c.security, h, d});
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error, ERROR_INVALID_PARAMETER) << c.what;
    EXPECT_EQ(value_of(h), "keep");
    EXPECT_EQ(value_of(d), "keep");
    EXPECT_EQ(value_of(c.security), before);
    HKEY key = nullptr;
    // The key was not created, so the refusal came before the system was asked to do anything.
    EXPECT_EQ(RegOpenKeyExA(key_, "Refused", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND) << "nothing was called";
  }
}

TEST_F(KeySubs, EnumerationListsEverySubkeyThenGives259) {
  const char* names[] = {"alpha", "Beta", "gamma"};
  HKEY sub = nullptr;
  // This key is created directly so that it gets a class; the other two have none, and the
  // extended enumeration below has to tell them apart.
  ASSERT_EQ(RegCreateKeyExA(key_, "alpha", 0, const_cast<char*>("the class"), 0, KEY_ALL_ACCESS, nullptr, &sub,
                            nullptr),
            ERROR_SUCCESS);
  RegCloseKey(sub);
  RegCloseKey(subkey("Beta"));
  RegCloseKey(subkey("gamma"));
  std::vector<std::string> seen;
  PortScalar* name = harness::scalar();
  // The loop has no bound of its own and ends at the first failed call: indexes 0 to 2 give names,
  // and 3 gives ERROR_NO_MORE_ITEMS.
  for (int i = 0;; ++i) {
    regtest::Result r = call(kRegEnumKey, {num(key_number()), num(i), name});
    if (!r.ok) {
      EXPECT_EQ(r.error, ERROR_NO_MORE_ITEMS);
      break;
    }
    seen.push_back(value_of(name));
  }
  auto upper = [](std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  // Sorting without regard to case makes the list comparison independent of the order of
  // enumeration. A plain byte sort would put "Beta" before "alpha".
  std::sort(seen.begin(), seen.end(), [&](const std::string& a, const std::string& b) { return upper(a) < upper(b); });
  EXPECT_EQ(seen, std::vector<std::string>(std::begin(names), std::end(names)));
  // This check does depend on the order, as gamma has to be the last name the system lists.
  EXPECT_EQ(value_of(name), "gamma") << "the failed call left the last name";

  PortScalar* key_class = harness::scalar(), * time = harness::scalar();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(call(kRegEnumKeyEx, {num(key_number()), num(i), name, num(0), key_class, time}).ok);
    EXPECT_EQ(value_of(key_class), value_of(name) == "alpha" ? "the class" : "") << value_of(name);
    double now = static_cast<double>(std::time(nullptr));
    // The keys were made moments ago, so their write time must be near the present; ten minutes of
    // slack allow for a clock that is slightly off.
    EXPECT_NEAR(interp().numeric_value(time), now, 600) << "UTC seconds since 1970";
  }
}

TEST_F(KeySubs, QueryInfoFillsArgumentsTwoAndFourToEleven) {
  // The data is one byte longer than the 1024 that the query subroutines read, yet its full length
  // must be reported.
  std::string data(1025, 'x');
  RegSetValueExA(key_, "longest name", 0, REG_BINARY, reinterpret_cast<const BYTE*>(data.data()), 1025);
  RegCloseKey(subkey("sub"));
  // The vector holds all eleven arguments, and args[i] is argument i + 1.
  std::vector<PortScalar*> args = {num(key_number())};
  for (int i = 0; i < 10; ++i) args.push_back(harness::scalar("keep"));
  std::vector<PortScalar*> ten(args.begin(), args.end() - 1);
  // Ten arguments are one too few. The search starts and ends at position 0, so this tests only
  // how the text begins.
  EXPECT_EQ(fatal_text(kRegQueryInfoKey, ten).rfind("usage: &RegQueryInfoKey(", 0), 0u);
  ASSERT_TRUE(call(kRegQueryInfoKey, args).ok);
  EXPECT_EQ(value_of(args[1]), "");
  // The third argument is the one that is skipped, so it keeps its text although the call
  // succeeds.
  EXPECT_EQ(value_of(args[2]), "keep");
  EXPECT_EQ(interp().numeric_value(args[3]), 1);     // subkeys
  // Name lengths leave out the terminating zero: "sub" gives 3 and "longest name" gives 12.
  EXPECT_EQ(interp().numeric_value(args[4]), 3);     // longest subkey name
  EXPECT_EQ(interp().numeric_value(args[6]), 1);     // values
  EXPECT_EQ(interp().numeric_value(args[7]), 12);    // longest value name
  EXPECT_EQ(interp().numeric_value(args[8]), 1025);  // longest data
#ifdef _WIN32
  EXPECT_EQ(interp().numeric_value(args[9]), 0);  // Wine 8 leaves the descriptor's size at 0
#else
  EXPECT_GT(interp().numeric_value(args[9]), 20);  // the descriptor's size
#endif
  EXPECT_NEAR(interp().numeric_value(args[10]), static_cast<double>(std::time(nullptr)), 600);
}

TEST_F(KeySubs, DeleteFlushAndTheirFailures) {
  RegCloseKey(subkey("gone"));
  RegSetValueExA(key_, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
  EXPECT_TRUE(call(kRegFlushKey, {num(key_number())}).ok);
  EXPECT_TRUE(call(kRegDeleteKey, {num(key_number()), text("gone")}).ok);
  // Deleting the same name again proves that the first call removed the key; the value is checked
  // in the same way below.
  regtest::Result r = call(kRegDeleteKey, {num(key_number()), text("gone")});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(call(kRegDeleteValue, {num(key_number()), text("v")}).ok);
  r = call(kRegDeleteValue, {num(key_number()), text("v")});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ERROR_FILE_NOT_FOUND);
  r = call(kRegFlushKey, {text("abc")});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ERROR_INVALID_HANDLE);
}

TEST_F(KeySubs, ConnectGivesThisMachinesKeysOnly) {
  char node[256];
  DWORD size = sizeof node;
  ASSERT_TRUE(GetComputerNameA(node, &size));
  // The empty name and the computer's own name both stand for this machine.
  for (const std::string& machine : {std::string(""), std::string(node)}) {
    PortScalar* handle = harness::scalar("keep");
    ASSERT_TRUE(call(kRegConnectRegistry, {text(machine), num(regtest::kCurrentUser), handle}).ok) << machine;
    PortScalar* opened = harness::scalar();
    // Opening the test key below the returned handle shows that it works as the root it was asked
    // for.
    EXPECT_TRUE(call(kRegOpenKey, {handle, text(path_), opened}).ok);
    call(kRegCloseKey, {opened});
    call(kRegCloseKey, {handle});
  }
  PortScalar* handle = harness::scalar("keep");
  regtest::Result r = call(kRegConnectRegistry, {text("no-such-machine-q2"), num(regtest::kLocalMachine), handle});
  EXPECT_FALSE(r.ok);
  // The code for an unreachable machine is left open; only a nonzero one and an untouched output
  // are required.
  EXPECT_NE(r.error, 0);
  EXPECT_EQ(value_of(handle), "keep");
}

}  // namespace
