// The batch file and the console's code page: the command interpreter reads
// PIDg.bat in the OEM code page, so a design file with letters beyond ASCII
// must reach the driver's program as the same letters (recorded from its own
// raw command line), and one that code page cannot carry is refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grafront_run.h"
#include "testkit/files.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using grafront_test::GraFrontTest;
using grafront_test::ends_with;

using GraFrontCodePage = GraFrontTest;

TEST_F(GraFrontCodePage, AnAccentedDesignFileReachesTheDriverAsTyped) {
  ws_.install_command_line_recorder();
  const std::string name = "pl\xE9" "an.dgn";  // pléan.dgn, in the ANSI code page
  testkit::write_file(design_dir() + "\\" + name, "design");
  auto p = start(design_dir() + "\\" + name);
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  auto words = ws_.recorded_command_words("piddrv");
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words[0], design_dir() + "\\pl\xC3\xA9" "an.dgn") << "the design file, as UTF-8";
  ASSERT_TRUE(ends_with(*p, 0));
}

TEST_F(GraFrontCodePage, ADesignFileTheConsoleCannotCarryIsRefused) {
  const std::string design = design_dir() + "\\plan\x80.dgn";  // the euro sign: not in 437
  testkit::write_file(design, "design");
  auto before = ws_.read_params();
  auto p = start(design);
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text.rfind("'" + design + "'", 0), 0u) << box->text;
  EXPECT_STREQ(ui::icon_name(box->icon), "error");
  expect_nothing_launched();
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with(*p, 0));
  expect_nothing_launched();
  EXPECT_EQ(ws_.read_params(), before);
}

}  // namespace
