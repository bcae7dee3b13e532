// Commands that reach dbfront's dialog while its start-up work still runs: the
// boxes of that work run their own message loops, so a posted OK, Cancel or Help
// gets as far as the dialog. The frame takes none of them until the parameters
// have been loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbfront_run.h"
#include "testkit/files.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using dbfront_test::DbFrontTest;
using dbfront_test::ends_with_zero;

using WhileLoading = DbFrontTest;

constexpr int kCommands[] = {IDOK, IDCANCEL, 3 /* Help */};

void post_commands(HWND dialog) {
  for (int id : kCommands) ASSERT_TRUE(PostMessageA(dialog, WM_COMMAND, id, 0));
}

TEST_F(WhileLoading, AnOkDuringTheReadErrorLeavesTheParameterFileAsItWas) {
  const std::string file = ws_.bin_file("ntparams.dat");
  const std::string before = testkit::read_file(file);
  // Another program holds the file open, unshared, while dbfront reads it.
  HANDLE held = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  auto p = start("");
  auto box = ui::wait_message_box(p->pid(), "Data file problem");
  CloseHandle(held);  // from now on an OK could write it
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "Error reading the file ntparam.dat");
  HWND dlg = ui::find_window(p->pid(), "Database Application", "#32770");
  ASSERT_NE(dlg, nullptr);
  // Posted before the answer, so the box's loop hands the OK to the dialog first.
  ASSERT_TRUE(PostMessageA(dlg, WM_COMMAND, IDOK, 0));
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_EQ(testkit::read_file(file), before) << "ntparams.dat was rewritten";
  expect_nothing_launched();
}

TEST_F(WhileLoading, CommandsDuringTheProjectListQuestionAreIgnored) {
  auto params = testkit::Workstation::sample_params();
  params[4] = ws_.dir() + "\\noprojects";  // no proj_file there: question 512
  ws_.write_params(params);
  const std::string before = testkit::read_file(ws_.bin_file("ntparams.dat"));
  auto p = start("");
  auto box = ui::wait_message_box(p->pid(), "Problem with data entry");
  ASSERT_TRUE(box);
  HWND dlg = ui::find_window(p->pid(), "Database Application", "#32770");
  ASSERT_NE(dlg, nullptr);
  post_commands(dlg);
  ASSERT_TRUE(ui::answer(*box, IDYES));

  // The dialog goes on as after a plain Yes: open, filled, nothing saved or started.
  ASSERT_TRUE(ui::wait_takes_input(dlg));
  EXPECT_TRUE(DbFrontTest::wait_loaded(dlg));
  EXPECT_TRUE(ui::is_visible(dlg)) << "a posted OK or Cancel ended the dialog";
  EXPECT_EQ(ui::item_text(dlg, 100), "LASTPROJ");
  EXPECT_EQ(testkit::read_file(ws_.bin_file("ntparams.dat")), before);
  EXPECT_EQ(ui::top_windows(p->pid()), std::vector<HWND>{dlg}) << "Help was taken";
  expect_nothing_launched();

  // Once loaded, the same commands are taken again.
  ui::set_item_text(dlg, 100, "AFTERLOAD");
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::wait_until([&] { return driver_done(); }, 15000));
  EXPECT_EQ(pidd_bat(), expected_call("AFTERLOAD"));
  ASSERT_TRUE(ends_with_zero(*p, 15000));
}

}  // namespace
