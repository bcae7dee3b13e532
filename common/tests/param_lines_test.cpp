// The lines of ntparams.dat: the fourteen slots, short and long lines, and a
// last line without a line end.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/param_lines.h"
#include "common/param_table.h"

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Rewinding puts the reader at the first byte; the temporary file vanishes when the File closes
// it.
File file_with(const std::string& bytes) {
  File f(std::tmpfile(), &std::fclose);
  std::fwrite(bytes.data(), 1, bytes.size(), f.get());
  std::rewind(f.get());
  return f;
}

// Takes at most as many texts as the table has slots; the slots after the last text stay empty.
ParamTable table_of(const std::vector<std::string>& texts) {
  ParamTable t{};
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_TRUE(set_slot(t[i], texts[i]));
  return t;
}

std::vector<std::string> texts_of(const ParamTable& t) {
  std::vector<std::string> out;
  for (const auto& s : t) out.emplace_back(slot_text(s));
  return out;
}

// Empty lines count as lines, so the reader returns the full count even with an empty last slot,
// and the blank in " lead" survives.
TEST(ParamLines, FourteenSlotsRoundTripIncludingEmptyOnes) {
  std::vector<std::string> texts = {"c:\\exe", "", "c:\\ref", " lead", "", "german", "P1",
                                    "", "r8", "", "", std::string(255, 'x'), "gpr", ""};
  File f(std::tmpfile(), &std::fclose);
  write_param_lines(f.get(), table_of(texts));
  // A stream must be repositioned between writing and reading.
  std::rewind(f.get());
  ParamTable back{};
  EXPECT_EQ(read_param_lines(f.get(), back), PARAM_COUNT);
  EXPECT_EQ(texts_of(back), texts);
}

TEST(ParamLines, WrittenLinesEachEndInALineEnd) {
  File f(std::tmpfile(), &std::fclose);
  write_param_lines(f.get(), table_of({"a", "", "c"}));
  std::rewind(f.get());
  char buf[64] = {};
  std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
  // Three given slots and eleven empty ones make fourteen line ends, 16 bytes in all.
  EXPECT_EQ(std::string(buf, n), "a\n\nc\n" + std::string(11, '\n'));
}

TEST(ParamLines, ALastLineWithoutLineEndIsReadWhole) {
  auto f = file_with("one\ntwo\nthree without end");
  ParamTable t = table_of({"", "", "", "kept"});
  // The unfinished last line counts too.
  EXPECT_EQ(read_param_lines(f.get(), t), 3);
  EXPECT_EQ(texts_of(t)[2], "three without end");
  EXPECT_EQ(texts_of(t)[3], "kept") << "slots beyond the file keep what they held";
}

// Three lines fill four slots: the 256th character of the second line moves to a slot of its own,
// and the line after it shifts by one.
TEST(ParamLines, LongLinesSpillIntoTheNextSlot) {
  std::string s255(255, 'a'), s256 = std::string(255, 'b') + "c";
  auto f = file_with(s255 + "\n" + s256 + "\nnext\n");
  ParamTable t{};
  EXPECT_EQ(read_param_lines(f.get(), t), 4);
  auto texts = texts_of(t);
  EXPECT_EQ(texts[0], s255) << "a line of exactly 255 characters is one slot";
  EXPECT_EQ(texts[1], std::string(255, 'b'));
  EXPECT_EQ(texts[2], "c");
  EXPECT_EQ(texts[3], "next");
}

// Twenty lines are offered; the last slot, index 13, holds line13 and the other six lines reach no
// slot.
TEST(ParamLines, OnlyFourteenLinesAreRead) {
  std::string bytes;
  for (int i = 0; i < 20; ++i) bytes += "line" + std::to_string(i) + "\n";
  auto f = file_with(bytes);
  ParamTable t{};
  EXPECT_EQ(read_param_lines(f.get(), t), PARAM_COUNT);
  EXPECT_EQ(texts_of(t)[13], "line13");
}

TEST(ParamLines, AnEmptyFileChangesNothing) {
  auto f = file_with("");
  ParamTable t = table_of({"x", "y"});
  EXPECT_EQ(read_param_lines(f.get(), t), 0);
  EXPECT_EQ(texts_of(t)[0], "x");
  EXPECT_EQ(texts_of(t)[1], "y");
}

// 256 characters are one too many for a slot with its terminator, and 255 fill it.
TEST(ParamSlots, ATextThatDoesNotFitLeavesTheSlot) {
  ParamSlot s{};
  ASSERT_TRUE(set_slot(s, "old"));
  EXPECT_FALSE(set_slot(s, std::string(256, 'z')));
  EXPECT_EQ(slot_text(s), "old");
  EXPECT_TRUE(set_slot(s, std::string(255, 'z')));
  EXPECT_EQ(slot_text(s).size(), 255u);
}

// The first character decides: a leading blank costs slot 2 its whole text, while the blank inside
// "a b" stays. Slots 1 and 13 were never set and so are empty.
TEST(ParamTable, EmptyAndBlankLedSlotsBecomeDashes) {
  ParamTable t{};
  set_slot(t[0], "c:\\exe");
  set_slot(t[2], " c:\\blank led");
  set_slot(t[5], "english");
  set_slot(t[6], "a b");
  dash_blank_slots(t);
  EXPECT_EQ(slot_text(t[0]), "c:\\exe");
  EXPECT_EQ(slot_text(t[1]), "-");
  EXPECT_EQ(slot_text(t[2]), "-");
  EXPECT_EQ(slot_text(t[5]), "english");
  EXPECT_EQ(slot_text(t[6]), "a b");
  EXPECT_EQ(slot_text(t[13]), "-");
}

}  // namespace
