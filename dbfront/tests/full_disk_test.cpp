// dbfront when the disk of the bin directory is full: ntparams.dat and
// pidd.bat keep their old bytes, each failure has its box, nothing is started
// and no replacement is left beside them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dbfront_run.h"
#include "testkit/files.h"
#include "testkit/full_disk.h"
#include "testkit/params_box.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using dbfront_test::DbFrontTest;
using dbfront_test::ends_with_zero;

constexpr char kOldPidd[] = "old pidd.bat of an earlier launch";

class DbFullDisk : public DbFrontTest {
 protected:
  DbFullDisk() {
    ws_.move_product(disk_.root(), {"ntparams.dat", "piddrv.bat", "empty.pid"});
    testkit::write_file(ws_.bin_file("pidd.bat"), kOldPidd);
    before_.take(ws_.bin());
  }

  void expect_old_files_and_no_driver() {
    EXPECT_TRUE(before_.kept("ntparams.dat"));
    EXPECT_TRUE(before_.kept("pidd.bat"));
    EXPECT_FALSE(testkit::driver_logged(mount_log())) << "the driver ran";
    EXPECT_TRUE(before_.same_names());
  }

  testkit::FullDisk disk_{QARN_FULL_DISK_ROOT};
  testkit::DirSnapshot before_;
};

TEST_F(DbFullDisk, OkKeepsTheOldParameterFileAndTheDialog) {
  ASSERT_TRUE(disk_.fill());
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ui::set_item_text(dlg, 100, "UNSAVED");
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::answer_params_write_box(p->pid()));
  ASSERT_TRUE(wait_loaded(dlg));
  EXPECT_TRUE(ui::is_visible(dlg)) << "the dialog stays open";
  EXPECT_EQ(ui::item_text(dlg, 100), "UNSAVED");
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with_zero(*p));
  expect_old_files_and_no_driver();
}

TEST_F(DbFullDisk, APiddBatThatCannotBeWrittenStartsNothingAndKeepsTheOldOne) {
  ASSERT_TRUE(disk_.fill());
  auto p = start("PROJ1");
  auto box = ui::wait_message_box(p->pid(), "Batch file problem");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "Error writing pidd.bat");
  EXPECT_STREQ(ui::icon_name(box->icon), "error");
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with_zero(*p, 5000));
  expect_old_files_and_no_driver();
}

}  // namespace
