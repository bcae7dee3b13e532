// The line logic of utilpick's text files.
#include <gtest/gtest.h>

#include "portable/text_lines.h"

namespace {

using Lines = std::vector<std::string>;

// Checks split_lines against a table of line-end mixtures and join_lines against fixed texts,
// including the way back from joined to split.
TEST(TextLines, SplitsAtLfCrLfAndLoneCrWithoutAnExtraLastLine) {
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  };
  // CR LF counts as one end, but LF CR as two: "A\n\rB" ends A at the LF, then the CR ends an
  // empty line, giving A, an empty line and B.
  const Case cases[] = {
      {"empty", "", {}},
      {"crlf ends", "A\r\nB\r\n", {"A", "B"}},
      {"lf ends", "A\nB\n", {"A", "B"}},
      {"mixed", "A\r\nB\nC", {"A", "B", "C"}},
      {"last line without end", "A\r\nB", {"A", "B"}},
      {"empty lines count", "\r\nA\r\n\r\n", {"", "A", ""}},
      {"lone line end", "\n", {""}},
      {"lone cr ends a line", "A\rB\r\n", {"A", "B"}},
      {"cr at the very end", "A\r", {"A"}},
      {"lone cr lines", "SET X=1.2\rSET Y=1.1\rREM keep\r", {"SET X=1.2", "SET Y=1.1", "REM keep"}},
      {"cr then crlf", "A\r\r\nB", {"A", "", "B"}},
      {"lf then cr", "A\n\rB", {"A", "", "B"}},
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
  // This holds for lists of lines, not for texts: "A\nB" split and joined comes back as
  // "A\r\nB\r\n".
  EXPECT_EQ(split_lines(join_lines({"A", "", "b c"})), (Lines{"A", "", "b c"}));
}

}  // namespace
