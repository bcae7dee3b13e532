/*
 * Runs dbfront.exe as a process of its own on the workstation ws_ and judges it by what it leaves
 * there: pidd.bat, the driver's record and the mount log. The constructor writes the sample
 * parameters and installs the drivers before a test body runs, so a test that needs other
 * parameters writes them before calling start. The expected call and arguments repeat the sample's
 * paths as fixed text and must change together with the sample.
 */
#include <gtest/gtest.h>

#include "dbfront_run.h"

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/uidriver.h"

namespace dbfront_test {

namespace ui = testkit::ui;

DbFrontTest::DbFrontTest() {
  ws_.write_params(testkit::Workstation::sample_params());
  ws_.install_drivers();
}

std::unique_ptr<testkit::Process> DbFrontTest::start(
    const std::string& tail, const std::string& exe,
    std::vector<std::pair<std::string, std::optional<std::string>>> env) {
  testkit::LaunchOptions o;
  o.cwd = ws_.dir();
  o.env = {{"PROJ_ADDR", std::nullopt},
           {"PROJ_FILE", std::nullopt},
           {"QARNMOUNT_LOG", ws_.dir() + "\\mount.log"}};
  o.env.insert(o.env.end(), env.begin(), env.end());
  std::string program = exe.empty() ? testkit::bin_path("dbfront.exe") : exe;
  // Only the program's path is quoted. With an empty tail just a blank follows it, so dbfront
  // finds no project and opens its dialog.
  auto p = std::make_unique<testkit::Process>("\"" + program + "\" " + tail, o);
  // ASSERT_TRUE would not compile in a function that returns a value, so the caller gets the
  // process even when it did not start.
  EXPECT_TRUE(p->started()) << "error " << p->start_error();
  return p;
}

HWND DbFrontTest::start_dialog(std::unique_ptr<testkit::Process>& p) {
  p = start("");
  HWND dialog = ui::wait_window(p->pid(), "Database Application", ui::kDefaultTimeout, "#32770");
  EXPECT_NE(dialog, nullptr);
  if (dialog) {
    // The window can exist before its fields are filled. LASTPROJ is slot 6 of the sample; with
    // another project stored there this wait runs into its timeout.
    EXPECT_TRUE(testkit::wait_until(
        [&] { return ui::item_text(dialog, 100) == "LASTPROJ"; }, ui::kDefaultTimeout))
        << "the dialog was not filled";
  }
  return dialog;
}

bool DbFrontTest::wait_loaded(HWND dialog) {
  // A sent message is taken only where the program's thread waits for
  // messages: after WM_LOAD_PARAMS, or in the loop of a box it shows.
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, ui::kDefaultTimeout, &result) != 0;
}

std::string DbFrontTest::pidd_bat() const { return testkit::read_file(ws_.bin_file("pidd.bat")); }

bool DbFrontTest::driver_done() const { return testkit::file_exists(ws_.bin_file("piddrv.done")); }

std::string DbFrontTest::expected_call(const std::string& project, const std::string& task,
                                       const std::string& language) const {
  return ws_.bin() + "\\piddrv.bat " + ws_.bin() + "\\empty.pid DATABASE " + project +
         " c:\\qarn\\refdata " + language + " " + task + " c:\\qarn\\exe NO - NO c:\\qarn\\resource";
}

std::vector<std::string> DbFrontTest::expected_args(const std::string& project,
                                                    const std::string& task) const {
  // The batch file's own path is not an argument, so the list has eleven entries, beginning with
  // the seed file.
  return {ws_.bin() + "\\empty.pid", "DATABASE", project, "c:\\qarn\\refdata", "english", task,
          "c:\\qarn\\exe", "NO", "-", "NO", "c:\\qarn\\resource"};
}

void DbFrontTest::expect_nothing_launched() const {
  EXPECT_FALSE(testkit::file_exists(ws_.bin_file("pidd.bat"))) << "pidd.bat was written";
  EXPECT_FALSE(testkit::file_exists(ws_.bin_file("piddrv.args"))) << "the driver ran";
}

std::string DbFrontTest::private_copy(const std::string& name) const {
  std::string dir = ws_.dir() + "\\" + name;
  testkit::make_dirs(dir);
  testkit::copy_file(testkit::bin_path("dbfront.exe"), dir + "\\dbfront.exe");
  // Windows looks for a DLL in the program's own directory first, so the copy needs it beside it.
  testkit::copy_file(testkit::bin_path("qarnmount.dll"), dir + "\\qarnmount.dll");
  return dir;
}

std::vector<std::string> DbFrontTest::mount_log() const {
  return testkit::read_lines(ws_.dir() + "\\mount.log");
}

::testing::AssertionResult ends_with_zero(testkit::Process& p, DWORD timeout_ms) {
  // The exit code means something only once the process has ended, so a timeout is reported first.
  if (!p.wait(timeout_ms)) return ::testing::AssertionFailure() << "dbfront did not end";
  if (p.exit_code() != 0) return ::testing::AssertionFailure() << "exit code " << p.exit_code();
  return ::testing::AssertionSuccess();
}

}  // namespace dbfront_test
