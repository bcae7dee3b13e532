// The value subroutines: the bytes each type stores and reads back, the
// refused types, the query buffer's limit, and the enumeration with its cache.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "port/reg_subs.h"
#include "regtest.h"

namespace {

using regtest::value_of;
using regtest::bytes;
using regtest::call;
using regtest::fatal_text;
using regtest::num;
using regtest::text;

// Writes and reads values through the subroutines and compares them with the bytes the system
// holds. The fixture goes to the system directly in both directions: store() plants values in
// forms the set subroutines would not write, and stored() shows what a set really left behind. The
// later tests concern the enumeration, which keeps a name and a data buffer for each handle; these
// must grow with the key and be freed when the handle is closed.
class ValueSubs : public regtest::KeyTest {
 protected:
  // The bytes and type the system holds for a value.
  std::string stored(const char* name, DWORD* type = nullptr) {
    BYTE data[4096];
    DWORD size = sizeof data, t = 0;
    LSTATUS status = RegQueryValueExA(key_, name, nullptr, &t, data, &size);
    if (type) *type = t;
    // A failure comes back as its code in angle brackets, such as "<2>" for a missing value, so
    // one comparison covers both outcomes. Data over 4096 bytes would also end up here as a
    // failure.
    return status == ERROR_SUCCESS ? std::string(reinterpret_cast<char*>(data), size)
                                   : "<" + std::to_string(status) + ">";
  }
  void store(const char* name, DWORD type, const std::string& data) {
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_EQ(RegSetValueExA(key_, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }
  PortScalar* key() { return num(key_number()); }
};

TEST_F(ValueSubs, EachTypeStoresItsBytesAndReadsThemBack) {
  // The number 258 is 0x102 and is stored low byte first as 02 01 00 00, even for the big-endian
  // type. String types gain one zero byte when stored and lose one when read: "abc" takes four
  // bytes and reads back as three, and the list goes from four to five and back.
  const struct {
    const char* name;
    int type;
    PortScalar* data;
    std::string stored;
    std::string read;
  } cases[] = {
      {"dword", 4, num(258), bytes("\x02\x01\0\0", 4), bytes("\x02\x01\0\0", 4)},
      {"big-endian", 5, num(258), bytes("\x02\x01\0\0", 4), bytes("\x02\x01\0\0", 4)},
      {"dword text", 4, text("-1"), "\xff\xff\xff\xff", "\xff\xff\xff\xff"},
      {"text", 1, text("abc"), bytes("abc\0", 4), "abc"},
      {"expand", 2, text("%PATH%"), bytes("%PATH%\0", 7), "%PATH%"},
      {"list", 7, text(bytes("a\0b\0", 4)), bytes("a\0b\0\0", 5), bytes("a\0b\0", 4)},
      {"binary", 3, text(bytes("\x01\0\x02", 3)), bytes("\x01\0\x02", 3), bytes("\x01\0\x02", 3)},
      {"empty text", 1, text(""), bytes("\0", 1), ""},
      {"empty binary", 3, text(""), "", ""},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(call(kRegSetValueEx, {key(), text(c.name), num(0), num(c.type), c.data}).ok) << c.name;
    DWORD type = 0;
    EXPECT_EQ(stored(c.name, &type), c.stored) << c.name;
    EXPECT_EQ(type, static_cast<DWORD>(c.type));
    PortScalar* t = harness::scalar(), * d = harness::scalar();
    ASSERT_TRUE(call(kRegQueryValueEx, {key(), text(c.name), num(0), t, d}).ok) << c.name;
    EXPECT_EQ(interp().numeric_value(t), c.type);
    EXPECT_EQ(value_of(d), c.read) << c.name;
    // The three-argument query gives no type but must return the same data.
    PortScalar* short_form = harness::scalar();
    ASSERT_TRUE(call(kRegQueryValue, {key(), text(c.name), short_form}).ok);
    EXPECT_EQ(value_of(short_form), c.read) << c.name;
  }
  // The four-argument form writes the same bytes.
  ASSERT_TRUE(call(kRegSetValue, {key(), text("short"), num(1), text("abc")}).ok);
  EXPECT_EQ(stored("short"), bytes("abc\0", 4));
}

TEST_F(ValueSubs, OnlyAZeroByteIsDroppedFromStringTypes) {
  store("bare", REG_SZ, "abc");  // stored without its terminator
  store("list", REG_MULTI_SZ, bytes("a\0b\0\0", 5));
  PortScalar* d = harness::scalar();
  ASSERT_TRUE(call(kRegQueryValue, {key(), text("bare"), d}).ok);
  std::string read = value_of(d);
  // The system may or may not add the missing zero itself when it returns the value, so the
  // expectation is built from what it really gives.
  std::string system_bytes = stored("bare");
  // What the system hands back loses only a terminating zero.
  EXPECT_EQ(read, system_bytes.back() == '\0' ? system_bytes.substr(0, system_bytes.size() - 1) : system_bytes);
  EXPECT_EQ(read.substr(0, 3), "abc");
  PortScalar* name = harness::scalar(), * type = harness::scalar(), * value = harness::scalar();
  // Index 0 has to be "bare", the value stored first.
  ASSERT_TRUE(call(kRegEnumValue, {key(), num(0), name, num(0), type, value}).ok);
  EXPECT_EQ(value_of(value), read);
  ASSERT_TRUE(call(kRegQueryValue, {key(), text("list"), d}).ok);
  // Of the two zeros that end the list only one is dropped, so five bytes become four and the last
  // item keeps its own terminator.
  EXPECT_EQ(value_of(d), bytes("a\0b\0", 4));
}

TEST_F(ValueSubs, TypesWithoutAFormAreFatalAndWriteNothing) {
  for (int type : {6, 0, 8, -1}) {
    EXPECT_EQ(fatal_text(kRegSetValue, {key(), text("x"), num(type), text("y")}),
              "&RegSetValue: Type not specified, cannot set x\n")
        << type;
    // The five-argument form ends in the same text, including the shorter subroutine's name.
    EXPECT_EQ(fatal_text(kRegSetValueEx, {key(), text("x"), num(0), num(type), text("y")}),
              "&RegSetValue: Type not specified, cannot set x\n")
        << type;
  }
  // The name was never created, so the type is rejected before anything is written.
  EXPECT_EQ(stored("x"), "<" + std::to_string(ERROR_FILE_NOT_FOUND) + ">");
}

TEST_F(ValueSubs, QueryReadsAtMost1024BytesAndFailuresLeaveTheOutputs) {
  // The two values sit on either side of the limit: 1025 bytes fail and 1024 still fit.
  store("long", REG_BINARY, std::string(1025, 'L'));
  store("fits", REG_BINARY, std::string(1024, 'F'));
  PortScalar* t = harness::scalar("keep-t"), * d = harness::scalar("keep-d");
  regtest::Result r = call(kRegQueryValueEx, {key(), text("long"), num(0), t, d});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ERROR_MORE_DATA);
  // The type is held back along with the data, so a script sees either both outputs or neither.
  EXPECT_EQ(value_of(t), "keep-t");
  EXPECT_EQ(value_of(d), "keep-d");
  r = call(kRegQueryValue, {key(), text("missing"), d});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(value_of(d), "keep-d");
  ASSERT_TRUE(call(kRegQueryValue, {key(), text("fits"), d}).ok);
  EXPECT_EQ(value_of(d), std::string(1024, 'F'));
  // The enumeration's buffers follow the key's longest data.
  PortScalar* name = harness::scalar(), * type = harness::scalar(), * value = harness::scalar();
  std::map<std::string, std::string> seen;
  // The loop stops at the first failure of whatever kind. If that came too early, the lookups
  // below would yield empty strings and fail.
  for (int i = 0; call(kRegEnumValue, {key(), num(i), name, num(0), type, value}).ok; ++i)
    seen[value_of(name)] = value_of(value);
  EXPECT_EQ(seen["long"], std::string(1025, 'L'));
  EXPECT_EQ(seen["fits"], std::string(1024, 'F'));
}

TEST_F(ValueSubs, EnumerationListsEveryValueThenGives259) {
  store("one", REG_SZ, bytes("1\0", 2));
  store("two", REG_DWORD, bytes("\x02\0\0\0", 4));
  // The empty name is the key's default value, which is listed like the others.
  store("", REG_SZ, bytes("default\0", 8));
  std::map<std::string, std::pair<int, std::string>> seen;
  PortScalar* name = harness::scalar(), * type = harness::scalar(), * value = harness::scalar();
  for (int i = 0;; ++i) {
    regtest::Result r = call(kRegEnumValue, {key(), num(i), name, num(0), type, value});
    if (!r.ok) {
      EXPECT_EQ(r.error, ERROR_NO_MORE_ITEMS);
      // The map would hide a value listed twice, but this count would not: three values mean that
      // index 3 is the first to fail.
      EXPECT_EQ(i, 3);
      break;
    }
    seen[value_of(name)] = {static_cast<int>(interp().numeric_value(type)), value_of(value)};
  }
  std::map<std::string, std::pair<int, std::string>> expected = {
      {"one", {1, "1"}}, {"two", {4, bytes("\x02\0\0\0", 4)}}, {"", {1, "default"}}};
  EXPECT_EQ(seen, expected);
}

TEST_F(ValueSubs, AValueThatOutgrewTheCacheIsStillListed) {
  store("v", REG_BINARY, "ab");
  PortScalar* name = harness::scalar(), * type = harness::scalar(), * value = harness::scalar();
  // This first listing sets up the buffers while the key holds just a one-letter name and two
  // bytes of data.
  ASSERT_TRUE(call(kRegEnumValue, {key(), num(0), name, num(0), type, value}).ok);
  // Longer data and a longer name than the key had when its handle was first listed.
  store("a much longer name", REG_BINARY, std::string(3000, 'g'));
  store("v", REG_BINARY, std::string(2000, 'h'));
  std::map<std::string, std::string> seen;
  for (int i = 0; call(kRegEnumValue, {key(), num(i), name, num(0), type, value}).ok; ++i)
    seen[value_of(name)] = value_of(value);
  // Both values must come back whole, although 2000 and 3000 bytes are far more than the first
  // listing needed.
  EXPECT_EQ(seen, (std::map<std::string, std::string>{{"v", std::string(2000, 'h')},
                                                      {"a much longer name", std::string(3000, 'g')}}));
}

TEST_F(ValueSubs, ClosingAHandleForgetsItsBuffers) {
  // One key needs tiny buffers and the other large ones, so buffers kept from the wrong key would
  // be noticed.
  HKEY small = subkey("small"), large = subkey("large");
  RegSetValueExA(small, "s", 0, REG_BINARY, reinterpret_cast<const BYTE*>("x"), 1);
  std::string big(5000, 'B');
  RegSetValueExA(large, "a longer value name", 0, REG_BINARY, reinterpret_cast<const BYTE*>(big.data()), 5000);
  RegCloseKey(small);
  RegCloseKey(large);
  PortScalar* name = harness::scalar(), * type = harness::scalar(), * value = harness::scalar();
  // The second round opens both keys again after each has been closed once, which gives the system
  // the chance to reuse a handle number.
  for (int round = 0; round < 2; ++round) {
    // A handle number that comes back for another key after a close is that key's.
    PortScalar* h = harness::scalar();
    ASSERT_TRUE(call(kRegOpenKey, {key(), text("small"), h}).ok);
    ASSERT_TRUE(call(kRegEnumValue, {h, num(0), name, num(0), type, value}).ok);
    EXPECT_EQ(value_of(value), "x");
    ASSERT_TRUE(call(kRegCloseKey, {h}).ok);
    ASSERT_TRUE(call(kRegOpenKey, {key(), text("large"), h}).ok);
    // If this handle has the number that "small" had, buffers left from that key would be too
    // short for 5000 bytes.
    ASSERT_TRUE(call(kRegEnumValue, {h, num(0), name, num(0), type, value}).ok);
    EXPECT_EQ(value_of(name), "a longer value name");
    EXPECT_EQ(value_of(value), big);
    // The count is taken right before the close, so the difference measured afterwards comes from
    // the close alone.
    long blocks = harness::outstanding_blocks();
    ASSERT_TRUE(call(kRegCloseKey, {h}).ok);
    EXPECT_EQ(harness::outstanding_blocks(), blocks - 2) << "the name and data buffers are freed";
  }
  // A handle whose information cannot be queried fails with the system's code.
  regtest::Result r = call(kRegEnumValue, {text("abc"), num(0), name, num(0), type, value});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ERROR_INVALID_HANDLE);
  EXPECT_EQ(value_of(value), big) << "outputs untouched";
}

}  // namespace
