// Wildcard words: replaced in place by the matching names (prefix kept,
// lower-cased unless the volume searches case-sensitively), left as typed
// when nothing matches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "port/cmdline.h"
#include "testenv.h"

#include "platform.h"

namespace {

using Words = std::vector<std::string>;

Words split(const std::string& line) {
  harness::install();
  long before = harness::outstanding_blocks();
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  argv_block block = nullptr;
  int n = split_cmdline(text.data(), &block, 1);
  Words words(block, block + n);
  if (block) interp().release(block);
  EXPECT_EQ(harness::outstanding_blocks(), before);
  return words;
}

Words sorted(Words w) {
  std::sort(w.begin(), w.end());
  return w;
}

#ifdef _WIN32
constexpr bool kLowerCases = true;  // Wine's drives do not search case-sensitively
#else
constexpr bool kLowerCases = false;  // the host's file systems do
#endif

std::string lower_if_needed(std::string s) {
  if (kLowerCases) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return s;
}

class Wildcards : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testenv::fresh_dir();
    for (const char* name : {"a.c", "b.c", "A.TXT", "Readme", "notes.txt"}) testenv::write_file(at(name), "x");
    testenv::make_dir(at("Sub"));
  }
  std::string at(const std::string& name) const { return testenv::join(dir_, name); }

  std::string dir_;
};

TEST_F(Wildcards, ReplaceTheWordInPlace) {
  Words words = split("first " + at("*.c") + " last");
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words.front(), "first");
  EXPECT_EQ(words.back(), "last");
  EXPECT_EQ(sorted(Words(words.begin() + 1, words.end() - 1)), (Words{lower_if_needed(at("a.c")), lower_if_needed(at("b.c"))}));
  EXPECT_EQ(sorted(split(at("?.c"))), sorted(split(at("*.c"))));  // also as the first word of the list
}

TEST_F(Wildcards, QuotesDecide) {
  // double quotes do not stop expansion; single quotes do
  EXPECT_EQ(split("\"" + at("*.c") + "\"").size(), 2u);
  EXPECT_EQ(split("'" + at("*.c") + "'"), (Words{at("*.c")}));
  // quotes that stay in the word stay in the pattern, which then matches nothing
  EXPECT_EQ(split(at("\"*\".c")), (Words{at("\"*\".c")}));
}

TEST_F(Wildcards, NoMatchLeavesTheWordAsTyped) {
  EXPECT_EQ(split(at("*.xyz")), (Words{at("*.xyz")}));
  EXPECT_EQ(split(testenv::join(at("missing"), "*.c")), (Words{testenv::join(at("missing"), "*.c")}));
  // a pattern longer than the pattern buffer is left as typed
  std::string long_pattern = at(std::string(520, 'x') + "*");
  EXPECT_EQ(split(long_pattern), (Words{long_pattern}));
}

TEST_F(Wildcards, DotStarYieldsDotAndDotDot) {
  Words words = split(at(".*"));
  EXPECT_NE(std::find(words.begin(), words.end(), lower_if_needed(at("."))), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), lower_if_needed(at(".."))), words.end());
}

TEST_F(Wildcards, LetterCaseFollowsTheVolume) {
  // Under Wine C:\Temp\...\*.TXT gives c:\temp\...\a.txt.
  EXPECT_EQ(sorted(split(at("*.TXT"))), kLowerCases ? (Words{lower_if_needed(at("a.txt")), lower_if_needed(at("notes.txt"))})
                                                    : (Words{at("A.TXT")}));
  EXPECT_EQ(split(at("R*")), (Words{lower_if_needed(at("Readme"))}));
}

TEST_F(Wildcards, ThePrefixEndsAtTheLastSeparatorBeforeTheWildcard) {
  testenv::change_dir(dir_);
  EXPECT_EQ(sorted(split("*.c")), (Words{"a.c", "b.c"}));
  EXPECT_EQ(split("Sub/../R*"), (Words{lower_if_needed("Sub/../Readme")}));
#ifdef _WIN32
  EXPECT_EQ(split("Sub\\..\\R*"), (Words{"sub\\..\\readme"}));
  // a drive prefix, and a prefix that is the root of the current drive
  EXPECT_EQ(sorted(split("c:*.c")), (Words{"c:a.c", "c:b.c"}));
  std::string root_name = "perlport-root-" + std::to_string(GetCurrentProcessId()) + ".c";
  testenv::write_file("C:\\" + root_name, "x");
  EXPECT_EQ(split("\\perlport-root-" + std::to_string(GetCurrentProcessId()) + "*"), (Words{"\\" + root_name}));
  DeleteFileA(("C:\\" + root_name).c_str());
#else
  // a name the host allows: the words made from matches are not expanded again
  testenv::write_file(at("odd*name"), "x");
  EXPECT_EQ(split(at("odd*")), (Words{at("odd*name")}));
#endif
}

}  // namespace
