// The front ends' small checks and formats: batch values, command-line words,
// the PROJ_ADDR/PROJ_FILE location and the bin directory.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

#include "common/batch_chars.h"
#include "common/bin_dir.h"
#include "common/command_words.h"
#include "common/piddrv_call.h"
#include "common/proj_location.h"

namespace {

TEST(BatchValue, RefusesWhatWouldChangeTheLine) {
  // Without the length 5 the string would end at the zero and hold just "nul".
  for (std::string bad : std::initializer_list<std::string>{"a\"b", "a&b", "a|b", "a<b", "a>b", "a^b", "100%", "tab\there",
                          "new\nline", std::string("nul\0x", 5), "\x1f", "cr\r"}) {
    EXPECT_FALSE(batch_value_allowed(bad)) << bad;
  }
  // An empty value passes, and so do blanks, the character 127 and bytes above it; a check on
  // signed characters would take \xe9 for a control character.
  for (std::string good : std::initializer_list<std::string>{"", "-", "PROJ1", "c:\\qarn\\exe", "server:/usr/proj", "with blank",
                           "a(b)!$#@~`'=+;,.", "\x7f\xe9"}) {
    EXPECT_TRUE(batch_value_allowed(good)) << good;
  }
}

// The word rule is narrower than the value rule: comma, semicolon and equals sign pass above but
// fail here, since the command interpreter splits a batch file's arguments at them as it does at
// blanks.
TEST(BatchValue, AWordHoldsNoBlank) {
  for (std::string bad : std::initializer_list<std::string>{"my proj", " lead", "trail ", "c:\\ws b\\root", "a&b", "a,b", "a;b", "a=b"}) {
    EXPECT_FALSE(batch_word_allowed(bad)) << bad;
  }
  for (std::string good : std::initializer_list<std::string>{"", "-", "PROJ1", "c:\\qarn\\exe", "server:/usr/proj"}) {
    EXPECT_TRUE(batch_word_allowed(good)) << good;
  }
}

TEST(PiddrvCall, TheValuesInTheirPlaces) {
  std::array<char, 2048> out{};
  ASSERT_TRUE(format_piddrv_call({"C:\\q\\binnt", "c:\\d\\x.dgn", "GRAPHICS", "-", "c:\\ref",
                                  "english", "PID", "c:\\exe", "c:\\res"},
                                 out));
  EXPECT_STREQ(out.data(),
               "C:\\q\\binnt\\piddrv.bat c:\\d\\x.dgn GRAPHICS - c:\\ref english PID c:\\exe NO - "
               "NO c:\\res");
}

TEST(PiddrvCall, ACallThatDoesNotFitIsRefused) {
  std::string slot(255, 's');
  // Seven values of 255 characters, 11 for the mode and task and 27 of fixed text make 1823
  // characters, which fit 2048 but not 1000.
  PiddrvCall call{slot, slot, "GRAPHICS", slot, slot, slot, "PFD", slot, slot};
  std::array<char, 2048> out{};
  EXPECT_TRUE(format_piddrv_call(call, out)) << "eight full slots fit";
  std::array<char, 1000> small{};
  // The filling shows that the refusal itself writes the terminator; a zeroed buffer would pass
  // without it.
  small.fill('#');
  EXPECT_FALSE(format_piddrv_call(call, small));
  EXPECT_EQ(small[0], '\0');
}

// Together the two calls must drop the program name, quoted or not, skip leading separators and
// end at the next one. Quotes do not group words in the tail: "quoted name" in quotes yields the
// opening quote and the first word.
TEST(CommandWords, FirstWordOfTheTail) {
  struct Case {
    const char* line;
    const char* word;
  } cases[] = {
      {"dbfront.exe PROJ1", "PROJ1"},
      {"\"C:\\my dir\\dbfront.exe\" PROJ1 more", "PROJ1"},
      {"dbfront.exe PROJ1,other", "PROJ1"},
      {"dbfront.exe ,\t PROJ1\tother", "PROJ1"},
      {"dbfront.exe PROJ1\nother", "PROJ1"},
      {"dbfront.exe", ""},
      {"dbfront.exe  , ,", ""},
      {"dbfront.exe \"quoted name\"", "\"quoted"},
      {"dbfront.exe \x01PROJ", "\x01PROJ"},  // a control character is part of the word
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_word(command_tail(c.line), " ,\t\n"), c.word) << c.line;
  }
}

TEST(ProjLocation, FormsFromAddressAndFile) {
  EXPECT_EQ(build_proj_location("server", "/usr/proj"), "server:/usr/proj");
  EXPECT_EQ(build_proj_location("server", "data\\proj"), "\\\\server\\data\\proj");
  EXPECT_EQ(build_proj_location("server", ""), "\\\\server\\");
}

TEST(ProjLocation, AtMost255Characters) {
  std::string addr = "server";  // "\\server\" is 9 characters
  EXPECT_EQ(build_proj_location(addr, std::string(246, 'f'))->size(), 255u);
  EXPECT_FALSE(build_proj_location(addr, std::string(247, 'f')));
  // "server:" is 7 characters
  EXPECT_EQ(build_proj_location(addr, "/" + std::string(247, 'f'))->size(), 255u);
  // The slash counts too: 7 + 1 + 248 = 256, one too many.
  EXPECT_FALSE(build_proj_location(addr, "/" + std::string(248, 'f')));
}

TEST(BinDir, RootFollowedDirectlyByBinnt) {
  std::array<char, BIN_DIR_SIZE> out{};
  ASSERT_TRUE(make_bin_dir("C:\\product\\", out));
  EXPECT_STREQ(out.data(), "C:\\product\\binnt");
  // No separator is added, so a root without its closing backslash runs into the name.
  ASSERT_TRUE(make_bin_dir("C:\\product", out));
  EXPECT_STREQ(out.data(), "C:\\productbinnt");
}

TEST(BinDir, RootsOver250CharactersAreRefused) {
  std::array<char, BIN_DIR_SIZE> out{};
  ASSERT_TRUE(make_bin_dir(std::string(250, 'r'), out));
  EXPECT_EQ(std::string(out.data()), std::string(250, 'r') + "binnt");
  // out still holds the result for 250 characters, so the next check can tell a clean refusal from
  // a partial write.
  EXPECT_FALSE(make_bin_dir(std::string(251, 'r'), out));
  EXPECT_EQ(std::string(out.data()), std::string(250, 'r') + "binnt") << "unchanged";
}

}  // namespace
