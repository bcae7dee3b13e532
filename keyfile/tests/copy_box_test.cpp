// The copy and move utilities' error box on Win32, read and answered through
// the UI driver, and the console copy that shows none.
#include <gtest/gtest.h>

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/process.h"
#include "testkit/uidriver.h"

namespace ui = testkit::ui;

namespace {

std::string probe(const std::string& args) {
  return "\"" + testkit::bin_path("keyfile_copy_probe.exe") + "\" " + args;
}

struct BoxCase {
  const char* name;
  const char* command;
  const char* call;
};

class CopyBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(CopyBox, ShowsTheSystemTextAndReturnsOneAfterOk) {
  const BoxCase& c = GetParam();
  testkit::LaunchOptions options;
  options.cwd = testkit::fresh_dir();
  testkit::Process p(probe(std::string(c.command) + " nodir/a.txt b.txt"), options);
  ASSERT_TRUE(p.started());
  auto box = ui::wait_message_box(p.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->caption, "Error");
  EXPECT_EQ(box->button_texts(), "OK");
  EXPECT_EQ(box->text, std::string("Error 3 - Path not found.\r\n ") + c.call + "( nodir\\a.txt, b.txt )");
  EXPECT_TRUE(p.running()) << "the call waits for the answer";
  EXPECT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(p.wait(10000));
  EXPECT_EQ(p.exit_code(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Calls, CopyBox,
                         ::testing::Values(BoxCase{"Copy", "copy", "CopyFile"},
                                           BoxCase{"Move", "move", "MoveFileEx"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CopyConsole, PrintsTheTextAndShowsNoBox) {
  testkit::LaunchOptions options;
  options.cwd = testkit::fresh_dir();
  options.stdout_file = options.cwd + "\\out.txt";
  testkit::Process p(probe("console nodir/a.txt b.txt"), options);
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.wait(10000)) << "no box holds it up";
  EXPECT_EQ(p.exit_code(), 1u);
  // Standard output is in text mode: the system text's "\r\n" reaches the
  // file as "\r\r\n", as any text printed with a line end would.
  EXPECT_EQ(testkit::read_file(options.stdout_file),
            "Error 3 - Path not found.\r\r\n CopyFile( nodir\\a.txt, b.txt )");
}

}  // namespace
