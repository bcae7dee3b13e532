// grafront's portable pieces: the batch file's text, the command line's task
// and the reading of graphics project files.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "grafront/gpr_lines.h"
#include "grafront/graphics_batch.h"

namespace {

TEST(GraphicsBatchText, TheCommandAloneOrWithTheProjectsSettings) {
  EXPECT_EQ(graphics_batch_text("call it", nullptr), "call it\r\n");
  GprTable lines{};
  // The eighth text must not turn up in the expected batch: the first seven slots become set
  // lines, while the eighth is the design-file directory.
  const char* texts[] = {"g", "pr", "pf", "pm", "fr", "ff", "fm", "design"};
  for (int i = 0; i < 8; ++i) set_slot(lines[i], texts[i]);
  EXPECT_EQ(graphics_batch_text("call it", &lines),
            "setlocal\r\nset GEN_RDB=g\r\nset PID_RDB=pr\r\nset PID_FORMS=pf\r\n"
            "set PID_MENUS=pm\r\nset PFD_RDB=fr\r\nset PFD_FORMS=ff\r\nset PFD_MENUS=fm\r\n"
            "call it\r\nendlocal\r\n");
}

TEST(GraphicsBatchText, NamesAndTheCommandLinesTask) {
  EXPECT_EQ(graphics_batch_name("PID"), "PIDg.bat");
  EXPECT_EQ(graphics_batch_name("PFD"), "PFDg.bat");
  EXPECT_STREQ(command_line_task("c:\\d\\x.dgn"), "PID");
  EXPECT_STREQ(command_line_task("c:\\d\\x.pid"), "PID");
  // Case does not matter, but the extension has to be the last one: a bare "pfd" and the inner
  // ".pfd" of ".pfd.dgn" both give PID.
  EXPECT_STREQ(command_line_task("c:\\d\\x.PfD"), "PFD");
  EXPECT_STREQ(command_line_task("pfd"), "PID");
  EXPECT_STREQ(command_line_task(".pfd.dgn"), "PID");
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// tmpfile opens in binary update mode, so CR LF and bare LF reach the reader as given. The rewind
// has to come between writing and reading, and closing deletes the file.
std::unique_ptr<std::FILE, FileCloser> file_with(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return std::unique_ptr<std::FILE, FileCloser>(f);
}

TEST(GprLines, EightLinesWithoutTheirEnds) {
  GprTable lines{};
  read_gpr_lines(file_with("a\r\nb\nc\r\nd\ne\nf\ng\nh\nninth\n").get(), lines);
  const char* expected[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(slot_text(lines[i]), expected[i]) << i;
}

TEST(GprLines, AShortFileLeavesNoEarlierLines) {
  GprTable lines{};
  read_gpr_lines(file_with("1\n2\n3\n4\n5\n6\n7\n8\n").get(), lines);
  // The table is reused on purpose: slots 2 to 7 still hold "3" to "8" and must come back empty.
  // The last line, "y", has no line end and still counts.
  read_gpr_lines(file_with("x\ny").get(), lines);
  EXPECT_EQ(slot_text(lines[0]), "x");
  EXPECT_EQ(slot_text(lines[1]), "y");
  for (int i = 2; i < 8; ++i) EXPECT_EQ(slot_text(lines[i]), "") << i;
}

TEST(GprLines, ALongLineIsReadInPiecesOf255) {
  GprTable lines{};
  // 300 characters take two slots, 255 + 45, so "next" lands in the third slot rather than the
  // second.
  std::string longer(300, 'L');
  read_gpr_lines(file_with(longer + "\nnext\n").get(), lines);
  EXPECT_EQ(slot_text(lines[0]), std::string(255, 'L'));
  EXPECT_EQ(slot_text(lines[1]), std::string(45, 'L'));
  EXPECT_EQ(slot_text(lines[2]), "next");
}

}  // namespace
