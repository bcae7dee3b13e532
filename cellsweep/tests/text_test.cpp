// cellsweep's portable text code: the key-in element, the fatal messages, the
// command tail and the time stamp, with their buffer limits.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bounded_format.h"
#include "command_tail.h"
#include "element_bytes.h"
#include "fatal_messages.h"
#include "keyin_element.h"
#include "timestamp.h"

namespace {

using sweep_test::expected_keyin_element;

std::string element_bytes(const KeyinElement& e) {
  return std::string(reinterpret_cast<const char*>(&e), keyin_element_size(e));
}

// The word count is two plus the text in two-byte words, rounded up: 16 characters give 8 + 2 =
// 10, 17 give 9 + 2 = 11. The ending zero is not counted, as the 16-character case shows.
TEST(KeyinElement, FieldsAndBytesFollowTheText) {
  struct Case {
    std::string text;
    int words;
  };
  const Case cases[] = {
      {"compress library", 10},
      {"RC= ", 4},
      {"RC=Z:\\cells\\a.cel", 11},  // odd length: 17 bytes in 9 words
      {"", 2},
      {std::string(255, 'x'), 130},  // the longest that fits with its zero
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    KeyinElement e{};
    // A non-zero fill, so that a zero or pad byte that set_keyin leaves unwritten shows up instead
    // of passing by chance.
    std::memset(&e, 0x5A, sizeof e);
    ASSERT_TRUE(set_keyin(e, c.text));
    EXPECT_EQ(e.words, c.words);
    EXPECT_EQ(e.type, 1000);
    EXPECT_EQ(e.length, static_cast<int16_t>(c.text.size()));
    EXPECT_EQ(e.text[c.text.size()], '\0');
    EXPECT_EQ(element_bytes(e), expected_keyin_element(c.text));
  }
}

// 255 characters and the zero make 256 bytes, so 256 characters are one too many. The refusal must
// leave the whole struct as the earlier key-in made it.
TEST(KeyinElement, TextThatCannotHoldItsZeroIsRefused) {
  KeyinElement e{};
  ASSERT_TRUE(set_keyin(e, "RC= "));
  KeyinElement before = e;
  EXPECT_FALSE(set_keyin(e, std::string(256, 'y')));
  EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0);
  EXPECT_LE(keyin_element_size(e), sizeof e);
}

// The result of build_fatal_message is dropped: a text that did not fit would be replaced by
// another message, and the caller's comparison would fail.
std::string message(int code, const char* arg) {
  char buf[512];
  build_fatal_message(buf, code, arg);
  return buf;
}

// Codes whose text has no argument get a null pointer. The two cases of code 7 show that nothing
// is put between the root and binnt, so the root must bring its own backslash.
TEST(FatalMessage, TextsOfTheCodes) {
  struct Case {
    int code;
    const char* arg;
    const char* text;
  };
  const Case cases[] = {
      {1, "Z:\\no\\such",
       "An error was encountered trying to change directories to \"Z:\\no\\such\".\n"
       "Either the directory does not exist or access is denied for a component \n"
       "of the path or a component of the path is not a directory or could not\n"
       "change to the library directory for some other reason."},
      {2, "cells", "Cannot locate cell libraries in directory cells."},
      {3, "Z:\\cells", "Too many cell libraries.  The limit is 20."},
      {4, "Z:\\cells", "No cell libraries at specified cell location - Z:\\cells."},
      {5, nullptr, "QARN2D product not present on this machine according to the registry."},
      {6, nullptr, "Cannot locate QARN2D product using the registry."},
      {7, "C:\\qarn", "Required design file C:\\qarnbinnt\\empty.pid not found."},
      {7, "C:\\qarn\\", "Required design file C:\\qarn\\binnt\\empty.pid not found."},
      {8, nullptr, "Cell library directory too long.  The limit is 234 characters."},
      {9, "Z:\\cells",
       "Cell library path too long in directory Z:\\cells.  The limit is 228 characters."},
      {10, nullptr,
       "Path of the required design file binnt\\empty.pid too long.  The limit is 249 characters."},
      {11, "970", "Command line too long.  The limit is 970 characters."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(message(c.code, c.arg), std::string(c.text) + "\n\n     Must exit.\n");
  }
}

// The fixed text, ending included, has 277 characters, and 277 + 234 = 511 leaves one byte of the
// 512 for the zero. One more character must give false and a short message of its own, not a cut
// text.
TEST(FatalMessage, LongestDirectoryFitsAndALongerOneGetsOurMessage) {
  char buf[512];
  std::string dir(234, 'd');
  ASSERT_TRUE(build_fatal_message(buf, FATAL_CHANGE_DIRECTORY, dir.c_str()));
  EXPECT_EQ(std::strlen(buf), 511u);
  EXPECT_NE(std::string(buf).find(dir), std::string::npos);

  dir.push_back('d');
  EXPECT_FALSE(build_fatal_message(buf, FATAL_CHANGE_DIRECTORY, dir.c_str()));
  EXPECT_STREQ(buf,
               "Message of fatal error 1 too long to show.  The limit is 511 characters.\n\n"
               "     Must exit.\n");
  std::string huge(5000, 'h');
  EXPECT_FALSE(build_fatal_message(buf, FATAL_NO_MATCH, huge.c_str()));
  EXPECT_LT(std::strlen(buf), sizeof buf);
}

// Blanks and tabs end a word, and a tail of nothing but blank, tab, carriage return and line feed
// has none.
TEST(CommandTail, FirstWordIsTheDirectory) {
  struct Case {
    const char* tail;
    const char* word;
  };
  const Case cases[] = {
      {"Z:\\cells", "Z:\\cells"},
      {"Z:\\cells extra words", "Z:\\cells"},
      {"  \t Z:\\cells\tmore", "Z:\\cells"},
      {"\"Z:\\quoted dir\"", "\"Z:\\quoted"},  // no quoting
      {"", ""},
      {" \t\r\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(first_word(c.tail), c.word) << c.tail;
}

TEST(CommandTail, RunningLineHoldsTheWholeTail) {
  const char* stamp = "Tue Mar 05 14:07:09 2024";
  char line[1024];
  ASSERT_TRUE(build_running_line(line, "", stamp));
  EXPECT_STREQ(line, "Running \"cellsweep.exe \" - Tue Mar 05 14:07:09 2024\n\n");
  // The %s must come out as typed, so the tail may be passed to the formatter as an argument but
  // not as a format.
  ASSERT_TRUE(build_running_line(line, "Z:\\cells  two %s words", stamp));
  EXPECT_STREQ(line,
               "Running \"cellsweep.exe Z:\\cells  two %s words\" - Tue Mar 05 14:07:09 2024\n\n");

  // Without the tail the line takes 53 characters, 24 of them the stamp: 1023 - 53 = 970. An empty
  // stamp gives those 24 back, hence 994 below.
  ASSERT_EQ(running_line_tail_limit(sizeof line, stamp), 970u);
  std::string tail(970, 't');
  ASSERT_TRUE(build_running_line(line, tail.c_str(), stamp));
  EXPECT_EQ(std::strlen(line), 1023u);
  tail.push_back('t');
  EXPECT_FALSE(build_running_line(line, tail.c_str(), stamp));
  EXPECT_EQ(running_line_tail_limit(sizeof line, ""), 994u);
}

// Pins the zone to UTC, since format_timestamp converts to local time and the expected texts would
// otherwise depend on the machine.
class Timestamp : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_F(Timestamp, FormatsLocalTime) {
  char out[128] = "old";
  ASSERT_EQ(format_timestamp(out, TIMESTAMP_FORMAT, 0), 1);
  EXPECT_STREQ(out, "Thu Jan 01 00:00:00 1970");
  ASSERT_EQ(format_timestamp(out, TIMESTAMP_FORMAT, 1709647629), 1);
  EXPECT_STREQ(out, "Tue Mar 05 14:07:09 2024");
}

// A failed conversion returns before the buffer is touched, while a text that does not fit may be
// partly written and is cleared.
TEST_F(Timestamp, FailuresLeaveNoPartialText) {
  char out[128] = "unchanged";
  // A time beyond what local time can express.
  EXPECT_EQ(format_timestamp(out, TIMESTAMP_FORMAT, LLONG_MAX), 0);
  EXPECT_STREQ(out, "unchanged");
  std::string long_format(200, 'x');
  EXPECT_EQ(format_timestamp(out, long_format.c_str(), 0), 0);
  EXPECT_STREQ(out, "");
}

// Seven characters and the zero fill the eight bytes; an eighth is cut off and reported, but the
// part that fits stays.
TEST(BoundedFormat, ReportsTruncation) {
  char small[8];
  EXPECT_TRUE(format_bounded(small, "%s", "1234567"));
  EXPECT_FALSE(format_bounded(small, "%s", "12345678"));
  EXPECT_STREQ(small, "1234567");
}

}  // namespace
