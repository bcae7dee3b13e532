// What OK does when the disk of the bin directory is full: ntparams.dat and
// archstrt.bat keep their old bytes, nothing is started and no replacement is
// left beside them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testkit/files.h"
#include "testkit/full_disk.h"
#include "testkit/params_box.h"
#include "testkit/uidriver.h"
#include "vaultfront_run.h"

namespace {

namespace ui = testkit::ui;
using vaultfront_test::ends_with_zero;
using vaultfront_test::system_text;
using vaultfront_test::trimmed;
using vaultfront_test::VaultFrontTest;

constexpr char kOldArchstrt[] = "old archstrt.bat of an earlier launch\r\n";

class VaultFullDisk : public VaultFrontTest {
 protected:
  VaultFullDisk() {
    set_location("server:/usr/proj");
    ws_.move_product(disk_.root(), {"ntparams.dat", "archdrv.bat"});
    testkit::write_file(ws_.bin_file("archstrt.bat"), kOldArchstrt);
    before_.take(ws_.bin());
  }

  // Starts vaultfront, answers the project-list question, types the project
  // and presses OK.
  HWND ok_with(std::unique_ptr<testkit::Process>& p, const std::string& project) {
    p = start();
    HWND dlg = wait_dialog(*p);
    if (!dlg) return nullptr;
    answer_list_question(*p, IDYES);
    EXPECT_TRUE(ui::wait_takes_input(dlg));
    ui::set_item_text(dlg, 100, project);
    EXPECT_TRUE(ui::click_item(dlg, IDOK));
    return dlg;
  }

  void expect_driver_not_started() {
    EXPECT_FALSE(testkit::driver_logged(mount_log())) << "the driver ran";
    EXPECT_TRUE(before_.same_names());
  }

  testkit::FullDisk disk_{QARN_FULL_DISK_ROOT};
  testkit::DirSnapshot before_;
};

TEST_F(VaultFullDisk, OkKeepsTheOldParameterFileAndTheDialogOpen) {
  ASSERT_TRUE(disk_.fill());
  std::unique_ptr<testkit::Process> p;
  HWND dlg = ok_with(p, "UNSAVED");
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(testkit::answer_params_write_box(p->pid()));
  ASSERT_TRUE(ui::wait_takes_input(dlg));
  EXPECT_EQ(ui::item_text(dlg, 100), "UNSAVED") << "the dialog stays open with the input";
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  EXPECT_TRUE(before_.kept("ntparams.dat"));
  EXPECT_TRUE(before_.kept("archstrt.bat"));
  expect_driver_not_started();
}

TEST_F(VaultFullDisk, AnArchstrtBatThatCannotBeWrittenStartsNothingAndKeepsTheOldOne) {
  // Room for the new ntparams.dat alone: a second name keeps the old one's
  // page in use after the new one has taken its place.
  ASSERT_TRUE(CreateHardLinkA((disk_.root() + "\\ntparams.kept").c_str(),
                              ws_.bin_file("ntparams.dat").c_str(), nullptr));
  ASSERT_TRUE(disk_.fill(1));
  std::unique_ptr<testkit::Process> p;
  ASSERT_NE(ok_with(p, "P1"), nullptr);
  auto box = ui::wait_message_box(p->pid(), "CreateProcess problem");
  ASSERT_TRUE(box);
  EXPECT_EQ(trimmed(box->text), system_text(ERROR_DISK_FULL)) << "the system's own text";
  EXPECT_STREQ(ui::icon_name(box->icon), "error");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with_zero(*p, 5000));
  EXPECT_EQ(ws_.read_params()[6], "P1") << "OK stored the project";
  EXPECT_TRUE(before_.kept("archstrt.bat"));
  expect_driver_not_started();
}

}  // namespace
