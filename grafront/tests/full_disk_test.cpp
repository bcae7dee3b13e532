// grafront when the disk of the bin directory is full: ntparams.dat and
// PIDg.bat keep their old bytes, each failure has its box, nothing is started
// and no replacement is left beside them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "grafront_run.h"
#include "testkit/files.h"
#include "testkit/full_disk.h"
#include "testkit/params_box.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;
using grafront_test::ends_with;
using grafront_test::GraFrontTest;

// Known bytes, written before the snapshot, so that a cut, emptied or replaced PIDg.bat shows as a
// change.
constexpr char kOldPidg[] = "rem PIDg.bat of an earlier launch\r\n";

// Runs the product from a small disk. The constructor moves the files, adds the old PIDg.bat and
// takes the snapshot while there is still room; each test fills the disk afterwards.
class GraFullDisk : public GraFrontTest {
 protected:
  GraFullDisk() {
    ws_.move_product(disk_.root(), {"ntparams.dat", "piddrv.bat", "empty.pid"});
    testkit::write_file(ws_.bin_file("PIDg.bat"), kOldPidg);
    before_.take(ws_.bin());
  }

  void expect_old_files_and_no_driver() {
    EXPECT_TRUE(before_.kept("ntparams.dat"));
    EXPECT_TRUE(before_.kept("PIDg.bat"));
    EXPECT_FALSE(testkit::driver_logged(mount_log())) << "the driver ran";
    // Comparing the names finds a half-written replacement left beside the old files.
    EXPECT_TRUE(before_.same_names());
  }

  testkit::FullDisk disk_{QARN_FULL_DISK_ROOT};
  testkit::DirSnapshot before_;
};

// Loading works on the full disk; the save on OK is what fails. The dialog then stays, so the
// launch is not reached and PIDg.bat is not touched.
TEST_F(GraFullDisk, OkKeepsTheOldParameterFileAndTheDialog) {
  ASSERT_TRUE(disk_.fill());
  std::unique_ptr<testkit::Process> p;
  HWND dlg = start_dialog(p);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(ui::click_item(dlg, IDOK));
  ASSERT_TRUE(testkit::answer_params_write_box(p->pid()));
  ASSERT_TRUE(wait_loaded(dlg));
  EXPECT_TRUE(ui::is_visible(dlg)) << "the dialog stays";
  ASSERT_TRUE(ui::click_item(dlg, IDCANCEL));
  ASSERT_TRUE(ends_with(*p, 0));
  expect_old_files_and_no_driver();
}

// A design file on the command line skips the dialog and its save, so PIDg.bat is the file whose
// writing fails.
TEST_F(GraFullDisk, APidgBatThatCannotBeWrittenStartsNothingAndKeepsTheOldOne) {
  ASSERT_TRUE(disk_.fill());
  auto p = start(design_file());
  auto box = ui::wait_message_box(p->pid(), "CreateProcess problem");
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->icon, ui::Icon::error);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  ASSERT_TRUE(ends_with(*p, 0));
  expect_old_files_and_no_driver();
}

}  // namespace
