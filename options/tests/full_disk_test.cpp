// What OK does when the disk of the bin directory is full: ntparams.dat and
// qarn2dini.bat keep their old bytes, each failure has its box, and no
// replacement is left beside them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "options_run.h"
#include "testkit/files.h"
#include "testkit/full_disk.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using options_test::ends_with_zero;
using options_test::OptionsTest;

constexpr char kOldIniBatch[] = "@echo off\r\nrem qarn2dini.bat of an earlier OK\r\n";

class OptionsFullDisk : public OptionsTest {
 protected:
  OptionsFullDisk() {
    ws_.move_product(disk_.root(), {"ntparams.dat"});
    testkit::write_file(ini_batch_path(), kOldIniBatch);
    before_.take(ws_.bin());
  }

  // Starts options, checks French and presses OK.
  std::unique_ptr<testkit::Process> ok_with_french() {
    std::unique_ptr<testkit::Process> p;
    HWND dlg = start_dialog(p);
    EXPECT_NE(dlg, nullptr);
    if (!dlg) return p;
    EXPECT_TRUE(ui::click_item(dlg, 1011));
    EXPECT_TRUE(testkit::wait_until([&] { return ui::is_checked(dlg, 1011); }, 3000));
    EXPECT_TRUE(ui::click_item(dlg, IDOK));
    return p;
  }

  // Reads the one box with this caption, answers OK and waits for the exit.
  void expect_box_then_exit(testkit::Process& p, const char* caption, const char* text,
                            ui::Icon icon) {
    auto box = ui::wait_message_box(p.pid(), caption);
    ASSERT_TRUE(box.has_value()) << "no box captioned " << caption;
    EXPECT_EQ(box->text, text);
    EXPECT_EQ(box->icon, icon);
    ASSERT_TRUE(ui::answer(*box, IDOK));
    ASSERT_TRUE(ends_with_zero(p)) << "the dialog closes";
  }

  testkit::FullDisk disk_{QARN_FULL_DISK_ROOT};
  testkit::DirSnapshot before_;
};

TEST_F(OptionsFullDisk, OkKeepsTheOldParameterFileAndQarn2dini) {
  ASSERT_TRUE(disk_.fill());
  auto p = ok_with_french();
  expect_box_then_exit(*p, "Data file problem", "Error writing to the file ntparam.dat",
                       ui::Icon::information);
  EXPECT_TRUE(before_.kept("ntparams.dat"));
  EXPECT_TRUE(before_.kept("qarn2dini.bat")) << "qarn2dini.bat was written";
  EXPECT_TRUE(before_.same_names());
}

TEST_F(OptionsFullDisk, AQarn2diniThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  // Room for the new ntparams.dat alone: a second name keeps the old one's
  // page in use after the new one has taken its place.
  ASSERT_TRUE(CreateHardLinkA((disk_.root() + "\\ntparams.kept").c_str(),
                              ws_.bin_file("ntparams.dat").c_str(), nullptr));
  ASSERT_TRUE(disk_.fill(1));
  auto p = ok_with_french();
  expect_box_then_exit(*p, "Batch file problem",
                       "Error creating/updating the file qarn2dini.bat, check file access.",
                       ui::Icon::error);
  EXPECT_EQ(ws_.read_params()[5], "french") << "OK stored the parameters";
  EXPECT_TRUE(before_.kept("qarn2dini.bat"));
  EXPECT_TRUE(before_.same_names());
}

}  // namespace
