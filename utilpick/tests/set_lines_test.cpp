// The matching rule of setting lines, and reading and rewriting them.
#include <gtest/gtest.h>

#include <array>

#include "portable/set_lines.h"

namespace {

using Lines = std::vector<std::string>;
// The order matters: a match reports the position in this array, 0 for XFORMSCALE and 1 for
// YFORMSCALE.
const std::array<std::string, 2> kNames = {"XFORMSCALE", "YFORMSCALE"};

TEST(SetLines, StripLeadingBlanksRemovesBlanksAndTabsOnly) {
  for (auto [in, out] : {std::pair{"", ""}, std::pair{" \t a b ", "a b "}, std::pair{"\t\t", ""},
                         std::pair{"x", "x"}, std::pair{"\r x", "\r x"}}) {
    std::string text = in;
    StripLeadingBlanks(text);
    EXPECT_EQ(text, out) << in;
  }
}

TEST(SetLines, MatchingRule) {
  struct Case {
    const char* line;
    int index;  // -1: no setting line
    const char* value;
  };
  // Blanks and tabs may stand before SET and around the equals sign, but SET itself must be
  // followed by a blank, not a tab. The value begins after the first equals sign, loses its
  // leading blanks, keeps its trailing ones and is put in upper case: " 0.8x " becomes "0.8X ",
  // and "==2" leaves "=2".
  const Case cases[] = {
      {"SET XFORMSCALE=1.10", 0, "1.10"},
      {"set xformscale = 1.2", 0, "1.2"},
      {"  \tSet   YFormScale\t=\t 0.8x ", 1, "0.8X "},
      {"SET XFORMSCALE=1.10 ", 0, "1.10 "},
      {"SET XFORMSCALE=", 0, ""},
      {"SET XFORMSCALE==2", 0, "=2"},
      {"REM SET XFORMSCALE=1", -1, ""},
      {"@SET XFORMSCALE=1", -1, ""},
      {"SET\tXFORMSCALE=1", -1, ""},
      {"SETXFORMSCALE=1", -1, ""},
      {"SET XFORMSCALE 1", -1, ""},
      {"SET XFORMSCALE", -1, ""},
      {"SET XFORMSCALEX=2", -1, ""},
      {"SET OTHER=1", -1, ""},
      {"", -1, ""},
      {"SET ", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto match = match_set_line(c.line, kNames);
    if (c.index < 0) {
      EXPECT_FALSE(match);
    } else {
      ASSERT_TRUE(match);
      EXPECT_EQ(match->index, static_cast<size_t>(c.index));
      EXPECT_EQ(match->value, c.value);
    }
  }
}

TEST(SetLines, FirstNameThatAppliesDecides) {
  // A name that is the start of another: the earlier one in the list decides.
  const std::array<std::string, 2> names = {"TOP", "TOPMOST"};
  // TOP fits the start of TOPMOST, and then "MOST" stands where the equals sign is due. The search
  // ends there without trying the second name.
  EXPECT_FALSE(match_set_line("SET TOPMOST=1", names));
  auto match = match_set_line("SET TOP=1", names);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->index, 0u);
}

TEST(SetLines, ReadTakesTheLaterLineAndLeavesValuesOfNamesNotFound) {
  // Both inputs are filled on purpose. "keep" shows that a value without a line is not touched, so
  // a caller can put its default there first; the preset kSetFound shows that the flag is reset to
  // kSetNotFound.
  std::array<std::string, 2> values = {"keep", "keep"};
  std::array<std::int16_t, 2> found = {kSetFound, kSetFound};
  read_set_lines({"SET XFORMSCALE=1", "rem x", "set xformscale=2.5"}, kNames, values, found);
  EXPECT_EQ(values, (std::array<std::string, 2>{"2.5", "keep"}));
  EXPECT_EQ(found, (std::array<std::int16_t, 2>{kSetFound, kSetNotFound}));
}

TEST(SetLines, ReplaceRewritesEverySettingLineAndKeepsTheRest) {
  // Both XFORMSCALE lines get 1.5 in the plain upper-case form. The only YFORMSCALE line has a tab
  // after SET, so it is no setting line: it stays as it is and the name counts as not found.
  const std::array<std::string, 2> values = {"1.5", ""};
  std::array<std::int16_t, 2> found = {};
  Lines lines = {"@echo off", "set xformscale = 1.2", "SET XFORMSCALEX=2", "REM SET XFORMSCALE=9", "SET XFORMSCALE=3",
                 "SET\tYFORMSCALE=1"};
  EXPECT_EQ(replace_set_lines(lines, kNames, values, found),
            (Lines{"@echo off", "SET XFORMSCALE=1.5", "SET XFORMSCALEX=2", "REM SET XFORMSCALE=9",
                   "SET XFORMSCALE=1.5", "SET\tYFORMSCALE=1"}));
  EXPECT_EQ(found, (std::array<std::int16_t, 2>{kSetFound, kSetNotFound}));
  EXPECT_EQ(set_line("YFORMSCALE", ""), "SET YFORMSCALE=");
}

}  // namespace
