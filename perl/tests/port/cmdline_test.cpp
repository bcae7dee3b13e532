// split_cmdline's words, without wildcards: quotes, blanks, newlines, the block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "port/cmdline.h"

namespace {

struct Split {
  int count;
  std::vector<std::string> words;
  std::string text_after;  // the caller's text once the call has cut it
};

Split split(const std::string& line, int expand) {
  harness::install();
  long before = harness::outstanding_blocks();
  std::vector<char> text(line.begin(), line.end());
  text.push_back('\0');
  argv_block block = nullptr;
  Split result{split_cmdline(text.data(), &block, expand), {}, text.data()};
  if (block) {
    for (int i = 0; i < result.count; ++i) result.words.emplace_back(block[i]);
    EXPECT_EQ(block[result.count], nullptr);
    interp().release(block);
  }
  EXPECT_EQ(harness::outstanding_blocks(), before) << "the split keeps nothing but its block";
  return result;
}

using Words = std::vector<std::string>;

struct Case {
  const char* line;
  Words expanded;  // with quote stripping (expand 1; no wildcards in these lines)
  Words plain;     // without (expand 0)
};

TEST(SplitCmdline, QuotesBlanksAndBackslashes) {
  const Case cases[] = {
      {"perl x.pl \"a b\" 'c d'", {"perl", "x.pl", "a b", "c d"}, {"perl", "x.pl", "\"a b\"", "'c d'"}},
      // quotes that do not enclose the whole word stay in it
      {"a\"b c\"d", {"a\"b c\"d"}, {"a\"b c\"d"}},
      // a backslash escapes nothing
      {"\\\"x\\\"", {"\\\"x\\\""}, {"\\\"x\\\""}},
      {"say \"a\\\" b", {"say", "a\\", "b"}, {"say", "\"a\\\"", "b"}},
      // a lone quote as the last word: a one-character word
      {"a \"", {"a", "\""}, {"a", "\""}},
      {"a '", {"a", "'"}, {"a", "'"}},
      // a quote that is never closed runs to the end
      {"a \"b c d", {"a", "\"b c d"}, {"a", "\"b c d"}},
      // the other quote is ordinary inside a quoted stretch
      {"\"it's\" 'say \"hi\"'", {"it's", "say \"hi\""}, {"\"it's\"", "'say \"hi\"'"}},
      {"\"\" ''", {"", ""}, {"\"\"", "''"}},
      // trailing blanks and tabs make no empty last word
      {"a b \t  \t", {"a", "b"}, {"a", "b"}},
      // leading white space of any kind is skipped; inside a word only blank and tab end it
      {" \t\r\f\v a\rb c\fd\ve", {"a\rb", "c\fd\ve"}, {"a\rb", "c\fd\ve"}},
      {"  lead", {"lead"}, {"lead"}},
      // characters of 128 and above are no white space
      {"\xa0x\xa0 y", {"\xa0x\xa0", "y"}, {"\xa0x\xa0", "y"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(split(c.line, 1).words, c.expanded) << c.line;
    EXPECT_EQ(split(c.line, 0).words, c.plain) << c.line;
  }
}

TEST(SplitCmdline, NewlinesArriveAsBackslashN) {
  EXPECT_EQ(split("perl x.pl \"one\ntwo\" three", 1).words, (Words{"perl", "x.pl", "one\\ntwo", "three"}));
  // outside quotes a newline is white space no more: it is the two characters
  EXPECT_EQ(split("a\nb", 1).words, (Words{"a\\nb"}));
  EXPECT_EQ(split("a\n\n", 1).words, (Words{"a"}));  // trailing newlines are cut first
}

TEST(SplitCmdline, WildcardsInSingleQuotesAreLiteral) {
  // Single quotes stop expansion, and with no pattern matched anyway nothing
  // else happens to these words.
  EXPECT_EQ(split("'*.c' '?'", 1).words, (Words{"*.c", "?"}));
}

TEST(SplitCmdline, EmptyTextGivesNoBlock) {
  for (const char* line : {"", "   ", " \t\n"}) {
    Split s = split(line, 1);
    EXPECT_EQ(s.count, 0) << "[" << line << "]";
    EXPECT_TRUE(s.words.empty());
  }
  argv_block block = reinterpret_cast<argv_block>(1);
  char empty[] = "";
  EXPECT_EQ(split_cmdline(empty, &block, 1), 0);
  EXPECT_EQ(block, nullptr);
}

TEST(SplitCmdline, CutsTheCallersTrailingWhiteSpaceInPlace) {
  EXPECT_EQ(split("a b  \t\r\n", 0).text_after, "a b");
  EXPECT_EQ(split("\"a b \"  ", 1).text_after, "\"a b \"");
  EXPECT_EQ(split("\"a b \"  ", 1).words, (Words{"a b "}));
}

TEST(SplitCmdline, TheBlockHoldsPointersThenTheWords) {
  harness::install();
  char text[] = "one two three";
  argv_block block = nullptr;
  ASSERT_EQ(split_cmdline(text, &block, 0), 3);
  const char* words = reinterpret_cast<const char*>(block + 4);
  EXPECT_EQ(block[0], words);
  EXPECT_EQ(block[1], words + 4);
  EXPECT_EQ(block[2], words + 8);
  EXPECT_EQ(block[3], nullptr);
  EXPECT_EQ(std::memcmp(words, "one\0two\0three\0", 14), 0);
  interp().release(block);
}

}  // namespace
