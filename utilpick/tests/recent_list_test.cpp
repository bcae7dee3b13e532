// The recent-projects list: what start-up keeps and how chosen names move.
#include <gtest/gtest.h>

#include <string>

#include "portable/recent_list.h"

namespace {

using Lines = std::vector<std::string>;

// Both ends are included: numbered(11, 25) gives the fifteen names P11 to P25. With to below from
// the loop never runs, so numbered(1, 0) is the empty list that the zero-line case needs.
Lines numbered(int from, int to) {
  Lines lines;
  for (int i = from; i <= to; ++i) lines.push_back("P" + std::to_string(i));
  return lines;
}

TEST(RecentList, StartUpKeepsUpTo24LinesAndTrimsFrom25ToTheNewest15) {
  struct Case {
    int lines;
    bool rewrite;
    Lines names;
  };
  // 24 lines pass untouched. From 25 on only the last 15 stay, so 25 lines leave P11 to P25 and 30
  // leave P16 to P30; rewrite is true just where lines were dropped.
  const Case cases[] = {
      {0, false, {}},
      {3, false, numbered(1, 3)},
      {24, false, numbered(1, 24)},
      {25, true, numbered(11, 25)},
      {26, true, numbered(12, 26)},
      {30, true, numbered(16, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    auto list = recent::from_file_lines(numbered(1, c.lines));
    EXPECT_EQ(list.rewrite, c.rewrite);
    EXPECT_EQ(list.names, c.names);
  }
}

TEST(RecentList, ChosenEntryMovesToTheEndInItsStoredCase) {
  Lines names = {"A", "B", "C", "D"};
  int i = recent::find_entry(names, "b");
  ASSERT_EQ(i, 1);
  recent::move_to_end(names, static_cast<size_t>(i));
  EXPECT_EQ(names, (Lines{"A", "C", "D", "B"}));
  recent::move_to_end(names, 3);
  EXPECT_EQ(names, (Lines{"A", "C", "D", "B"})) << "the newest stays";
  EXPECT_EQ(recent::find_entry(names, "X"), -1);
  EXPECT_EQ(recent::find_entry({"", "A"}, ""), 0) << "an empty entry matches an empty project";
  EXPECT_EQ(recent::find_entry({"A", "a"}, "A"), 0) << "the first equal entry";
  EXPECT_EQ(recent::find_entry({"Proj_1"}, "pROJ_1"), 0);
  EXPECT_EQ(recent::find_entry({"proj"}, "proj "), -1);
  EXPECT_EQ(recent::find_entry({"["}, "{"), -1) << "only letters fold";
}

TEST(RecentList, NewNameBecomesTheNewestAndTheOldestLeavesAt25) {
  Lines names = {"A", "B"};
  recent::add_newest(names, "X");
  EXPECT_EQ(names, (Lines{"A", "B", "X"}));
  // A, B, then X, then A: B, X, A (X is kept).
  recent::move_to_end(names, static_cast<size_t>(recent::find_entry(names, "A")));
  EXPECT_EQ(names, (Lines{"B", "X", "A"}));

  // Adding to a full list drops a single name, not ten as the start-up trim does: P1 goes, P2 to
  // P25 move up one place and "new" becomes the 25th.
  Lines full = numbered(1, 25);
  recent::add_newest(full, "new");
  Lines expected = numbered(2, 25);
  expected.push_back("new");
  EXPECT_EQ(full, expected);
}

}  // namespace
