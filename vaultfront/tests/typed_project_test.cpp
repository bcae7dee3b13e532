// The project as the user types it: letters beyond ASCII reach the driver's
// program as typed (recorded from its own raw command line: the command
// interpreter reads archstrt.bat in the console's code page), one that code
// page cannot carry is refused, a project over its limit is refused rather
// than cut, and the field scrolls so that a long project can be typed whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/field_refusal.h"
#include "testkit/files.h"
#include "testkit/uidriver.h"
#include "vaultfront_run.h"

namespace {

namespace ui = testkit::ui;
using vaultfront_test::ends_with_zero;
using vaultfront_test::expect_box_then_exit;
using vaultfront_test::VaultFrontTest;

class VaultTypedProject : public VaultFrontTest {
 protected:
  VaultTypedProject() {
    ws_.install_command_line_recorder();
    set_location("server:/usr/proj");
  }

  // The dialog after the project-list question, ready for typing.
  HWND open_dialog(std::unique_ptr<testkit::Process>& p) {
    p = start();
    HWND dlg = wait_dialog(*p);
    if (!dlg) return nullptr;
    answer_list_question(*p, IDYES);
    EXPECT_TRUE(ui::wait_takes_input(dlg));
    return dlg;
  }

  // The project as the driver's program received it: its last word.
  std::string received_project() const {
    auto words = ws_.recorded_command_words("archdrv");
    return words.empty() ? std::string("(no record)") : words.back();
  }
};

TEST_F(VaultTypedProject, AnAccentedProjectReachesTheDriverAsTyped) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = open_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, 100, "M\xDCLLER");  // MÜLLER, in the ANSI code page
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(wait_driver_done());
  EXPECT_EQ(received_project(), "M\xC3\x9CLLER") << "as UTF-8";
  EXPECT_EQ(ws_.read_params()[6], "M\xDCLLER") << "ntparams.dat keeps the ANSI bytes";
  ASSERT_TRUE(ends_with_zero(*p));
}

TEST_F(VaultTypedProject, AProjectTheConsoleCannotCarryIsRefused) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = open_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, 100, "PROJ\x80");  // the euro sign: not in code page 437
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  expect_box_then_exit(*p,
                       "Batch file problem",
                       "'PROJ\x80' cannot be passed in a batch file: it holds a character that the "
                       "console's code page cannot carry.");
  expect_nothing_launched();
}

TEST_F(VaultTypedProject, AProjectOverItsLimitIsRefusedNotCut) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = open_dialog(p);
  ASSERT_NE(dlg, nullptr);
  const std::string project(300, 'p');
  ui::set_item_text(dlg, 100, project);
  ASSERT_TRUE(testkit::ok_refuses_long_field(p->pid(), dlg, 100, "project"));
  EXPECT_EQ(ws_.read_params()[6], "LASTPROJ") << "nothing is stored";
  expect_nothing_launched();
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_nothing_launched();
}

TEST_F(VaultTypedProject, ALongProjectTypedKeyByKeyArrivesWhole) {
  std::unique_ptr<testkit::Process> p;
  HWND dlg = open_dialog(p);
  ASSERT_NE(dlg, nullptr);
  const std::string project = "ABCDEFGHIJKLMNOPQRST";
  ui::type_text(ui::item(dlg, 100), project);
  EXPECT_EQ(ui::item_text(dlg, 100), project) << "the field took every key";
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(wait_driver_done());
  EXPECT_EQ(received_project(), project);
  EXPECT_EQ(ws_.read_params()[6], project);
  ASSERT_TRUE(ends_with_zero(*p));
}

}  // namespace
