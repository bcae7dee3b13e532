// The line logic of utilpick's text files.
#include <gtest/gtest.h>

#include "portable/text_lines.h"

namespace {

using Lines = std::vector<std::string>;

TEST(TextLines, SplitsAtLfAndCrLfWithoutAnExtraLastLine) {
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  };
  // A line end closes a line and does not begin another, so "\r\nA\r\n\r\n" gives three lines, not
  // four. A CR is removed only directly before an LF; elsewhere it belongs to the text.
  const Case cases[] = {
      {"empty", "", {}},
      {"crlf ends", "A\r\nB\r\n", {"A", "B"}},
      {"lf ends", "A\nB\n", {"A", "B"}},
      {"mixed", "A\r\nB\nC", {"A", "B", "C"}},
      {"last line without end", "A\r\nB", {"A", "B"}},
      {"empty lines count", "\r\nA\r\n\r\n", {"", "A", ""}},
      {"lone line end", "\n", {""}},
      {"lone cr stays", "A\rB\r\n", {"A\rB"}},
      {"cr before the end only", "A\r", {"A\r"}},
      {"blanks kept", " A b \r\n", {" A b "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(split_lines(c.text), c.lines);
  }
}

TEST(TextLines, JoinsWithCrLfAfterEveryLine) {
  EXPECT_EQ(join_lines({}), "");
  EXPECT_EQ(join_lines({"A", "", "b c"}), "A\r\n\r\nb c\r\n");
  // The round trip holds for lines, not for text: "A\nB" would come back as "A\r\nB\r\n".
  EXPECT_EQ(split_lines(join_lines({"A", "", "b c"})), (Lines{"A", "", "b c"}));
}

}  // namespace
