// The read operation's own checks: descriptor, empty file, key type, mode
// text, deleted and oversized records, and bytes read back exactly.
#include <filesystem>

#include "keyfile_test_env.h"

namespace kftest {
namespace {

using namespace keyfile;

using ReadTest = KeyfileTest;

constexpr int32_t kUntouched = 12345;

FixtureSpec small_string_file(int n = 9) {
  FixtureSpec spec;
  spec.header.key_length = 6;
  for (int i = 0; i < n; ++i) spec.records.push_back("key" + std::to_string(100 + i) + ":payload");
  return spec;
}

TEST_F(ReadTest, EmptyFileIsReportedBeforeTheModeText) {
  ASSERT_EQ(close_keyed_file(create_keyed_file("none", 7, KEY_STRING, 0, 8, 10, 5)), 1);
  Handle kf = open_handle("none", 7);
  ASSERT_NE(kf, nullptr);
  for (const char* mode : {"eq", "gt", "ge", "sq", static_cast<const char*>(nullptr), "EQ", "bogus"}) {
    kf_last_error = 0;
    EXPECT_EQ(read_record(*kf, "key", mode).code, KF_ERR_EMPTY) << (mode ? mode : "null");
    EXPECT_EQ(kf_last_error, KF_ERR_EMPTY);
  }
}

TEST_F(ReadTest, UnknownModeTextLeavesLastErrorAlone) {
  make_fixture(small_string_file()).write("f");
  Handle kf = open_handle("f", 7);
  ASSERT_NE(kf, nullptr);
  for (const char* mode : {"EQ", "Sq", "s", "sqq", "", "eq ", "next"}) {
    kf_last_error = kUntouched;
    EXPECT_EQ(read_record(*kf, "key101", mode).code, KF_ERR_OTHER) << mode;
    EXPECT_EQ(kf_last_error, kUntouched) << mode;
  }
  // The cursor did not move: the scan still starts at the first key.
  EXPECT_EQ(read_record(*kf, "", "sq").record, "key100:payload");
}

TEST_F(ReadTest, UnknownKeyTypeIsRefused) {
  FixtureSpec spec = small_string_file();
  FixtureFile f = make_fixture(spec);
  f.header.key_type = 9;
  f.write("f");
  Handle kf = open_handle("f", 7);
  ASSERT_NE(kf, nullptr);
  for (const char* mode : {"eq", "sq", "bogus"}) {
    kf_last_error = 0;
    EXPECT_EQ(read_record(*kf, "key101", mode).code, KF_ERR_OTHER);
    EXPECT_EQ(kf_last_error, KF_ERR_OTHER);
  }
}

TEST_F(ReadTest, DescriptorAbove128IsRefused) {
  make_fixture(small_string_file()).write("f");
  std::vector<int> held;
  while (next_free_fd() <= 128) {
    held.push_back(open_short_name("filler", OS_READ_WRITE | OS_CREATE, OS_MODE_RW));
    ASSERT_GE(held.back(), 0);
  }
  {
    Handle kf = open_handle("f", 7);
    ASSERT_NE(kf, nullptr);
    EXPECT_GT(kf->descriptor, 128);
    EXPECT_EQ(read_record(*kf, "key101", "eq").code, KF_ERR_BAD_FD);
    EXPECT_EQ(kf_last_error, KF_ERR_BAD_FD);
  }
  for (int fd : held) close_fd(fd);
  Handle kf = open_handle("f", 7);
  EXPECT_EQ(read_record(*kf, "key101", "eq").code, 1);
}

TEST_F(ReadTest, RecordFlaggedDeletedUnderALiveKey) {
  // A key that still leads to a deleted record (a delete that stopped half
  // way): refused without touching kf_last_error, and the scan moves past it.
  FixtureFile f = make_fixture(small_string_file());
  f.write("f");
  int32_t record = 0;
  {
    Handle kf = open_handle("f", 7);
    SearchResult<StrKey> r;
    ASSERT_EQ(find_equal_str(*kf, make_str_key(*kf, "key102"), r), 1);
    record = r.record_offset;
  }
  f.patch32(record, 1);
  f.write("f");
  Handle kf = open_handle("f", 7);
  kf_last_error = kUntouched;
  EXPECT_EQ(read_record(*kf, "key102", "eq").code, KF_ERR_OTHER);
  EXPECT_EQ(kf_last_error, kUntouched);
  EXPECT_EQ(read_record(*kf, "", "sq").record, "key100:payload");
  EXPECT_EQ(read_record(*kf, "", "sq").record, "key101:payload");
  EXPECT_EQ(read_record(*kf, "", "sq").code, KF_ERR_OTHER);
  EXPECT_EQ(kf_last_error, kUntouched);
  EXPECT_EQ(read_record(*kf, "", "sq").record, "key103:payload");
}

TEST_F(ReadTest, RecordLongerThanTheBufferIsRefused) {
  make_fixture(small_string_file()).write("f");
  Handle kf = open_handle("f", 7);
  std::string buffer(10, '#');
  int32_t length = -5;
  EXPECT_EQ(read_keyed_record(*kf, "key104", buffer.data(), buffer.size(), length, "eq"),
            KF_ERR_RECORD_LEN);
  EXPECT_EQ(kf_last_error, KF_ERR_RECORD_LEN);
  EXPECT_EQ(buffer, std::string(10, '#'));
  EXPECT_EQ(length, -5);
  // A buffer of exactly the record's length is enough.
  buffer.assign(14, '#');
  EXPECT_EQ(read_keyed_record(*kf, "key104", buffer.data(), buffer.size(), length, "eq"), 1);
  EXPECT_EQ(buffer, "key104:payload");
  EXPECT_EQ(length, 14);
}

TEST_F(ReadTest, EveryByteValueSurvivesTheRoundTrip) {
  // Bytes that a text-mode file would change: CR LF, ^Z, NUL, 0xFF; record
  // lengths and offsets whose low bytes are 0x0A and 0x1A.
  FixtureSpec spec;
  spec.header.key_type = kKeyInt32;
  spec.header.key_length = 50;
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::vector<std::string> want;
  for (int i = 1; i <= 30; ++i) {
    std::string r = le32(i * 0x0A1A) + all.substr(static_cast<std::size_t>(i * 7 % 200), 0x0A + i) + "\r\n\x1a";
    spec.records.push_back(r);
    want.push_back(r);
  }
  make_fixture(spec).write("bin");
  Handle kf = open_handle("bin", 7);
  ASSERT_NE(kf, nullptr);
  EXPECT_EQ(scan_all(*kf).records, want);
  EXPECT_EQ(read_record(*kf, le32(5 * 0x0A1A), "eq").record, want[4]);
}

TEST_F(ReadTest, LengthBeyondTheEndOfTheFile) {
  FixtureFile f = make_fixture(small_string_file(1));
  f.truncate(static_cast<int64_t>(f.image().size()) - 3);
  f.write("f");
  Handle kf = open_handle("f", 7);
  ASSERT_NE(kf, nullptr);
  std::string buffer(64, '.');
  int32_t length = -5;
  EXPECT_EQ(read_keyed_record(*kf, "key100", buffer.data(), buffer.size(), length, "eq"), KF_ERR_READ);
  EXPECT_EQ(kf_last_error, KF_ERR_READ);
  EXPECT_EQ(length, -5);
  EXPECT_EQ(buffer.substr(0, 11), "key100:payl");  // what could be read is there
}

}  // namespace
}  // namespace kftest
