/*
 * Launches the real program in a prepared workstation, drives its dialog and boxes from outside,
 * and reads back the files left behind. The fixture's constructor writes the parameter file and
 * installs the drivers, so a test that needs another location must change it before starting the
 * process. After that a test waits for the dialog, answers what is asked, and compares
 * archstrt.bat, the driver's record or the mount log with what it expects. All of these paths come
 * from the one workstation object that the fixture holds.
 */
#include "vaultfront_run.h"

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/uidriver.h"

namespace vaultfront_test {

namespace ui = testkit::ui;

VaultFrontTest::VaultFrontTest() {
  ws_.write_params(testkit::Workstation::sample_params());
  ws_.install_drivers();
}

std::unique_ptr<testkit::Process> VaultFrontTest::start(const std::string& tail, Env env) {
  testkit::LaunchOptions o;
  o.cwd = ws_.dir();
  o.env = {{"PROJ_ADDR", std::nullopt},
           {"PROJ_FILE", std::nullopt},
           {"QARNMOUNT_LOG", ws_.dir() + "\\mount.log"}};
  // The caller's settings go after the defaults, so the list can hold a name twice, the caller's
  // entry last.
  o.env.insert(o.env.end(), env.begin(), env.end());
  auto p = std::make_unique<testkit::Process>(
      "\"" + testkit::bin_path("vaultfront.exe") + "\"" + (tail.empty() ? "" : " " + tail), o);
  EXPECT_TRUE(p->started()) << "error " << p->start_error();
  return p;
}

HWND VaultFrontTest::wait_dialog(testkit::Process& p) {
  // Dialogs and message boxes share the window class #32770, so the title is what tells this one
  // apart.
  HWND dialog = ui::wait_window(p.pid(), kTitle, ui::kDefaultTimeout, "#32770");
  EXPECT_NE(dialog, nullptr);
  if (!dialog) return nullptr;
  // Every test's line 7 is the sample's: the field shows it once the start-up
  // work has begun.
  EXPECT_TRUE(testkit::wait_until([&] { return ui::item_text(dialog, 100) == "LASTPROJ"; },
                                  ui::kDefaultTimeout))
      << "the dialog was not filled";
  // A sent message is taken only where the program's thread waits for
  // messages: after WM_LOAD_PARAMS, or in the loop of a box it shows.
  DWORD_PTR result = 0;
  // WM_NULL does nothing in the receiver; only its return matters. Zero means a timeout or
  // failure, which is recorded while the dialog is still returned.
  EXPECT_NE(SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, ui::kDefaultTimeout, &result),
            0);
  return dialog;
}

HWND VaultFrontTest::start_dialog(std::unique_ptr<testkit::Process>& p, Env env) {
  p = start({}, std::move(env));
  HWND dialog = wait_dialog(*p);
  if (!dialog) return nullptr;
  // A timeout of 0 is enough here: wait_dialog returns once start-up has ended or stopped at a
  // box, so a box would normally be up already.
  EXPECT_FALSE(ui::wait_message_box(p->pid(), {}, 0)) << "a box was shown";
  EXPECT_TRUE(ui::wait_takes_input(dialog));
  return dialog;
}

void VaultFrontTest::answer_list_question(testkit::Process& p, int button) {
  auto box = ui::wait_message_box(p.pid(), "Problem with data entry");
  // ASSERT leaves only this function; the calling test runs on unless it checks for the failure
  // itself.
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text,
            "The database proj_file could not be located or had no read access defined.  Do you "
            "wish to continue?");
  EXPECT_EQ(box->button_texts(), "Yes|No");
  EXPECT_STREQ(ui::icon_name(box->icon), "none");
  ASSERT_TRUE(ui::answer(*box, button));
}

void VaultFrontTest::set_location(const std::string& location) {
  auto params = testkit::Workstation::sample_params();
  params[4] = location;
  ws_.write_params(params);
}

std::string VaultFrontTest::add_node() {
  // The fixture owns the node, so it stays until the test object goes or a second call replaces
  // it.
  node_ = std::make_unique<testkit::ScopedMountNode>("projnode", ws_.dir() + "\\nodes\\projnode");
  return node_->root();
}

std::string VaultFrontTest::archstrt_bat() const {
  return testkit::read_file(ws_.bin_file("archstrt.bat"));
}

bool VaultFrontTest::wait_driver_done() const {
  return testkit::wait_until([&] { return testkit::file_exists(ws_.bin_file("archdrv.done")); },
                             15000);
}

std::string VaultFrontTest::expected_command(const std::string& path, const std::string& node,
                                             const std::string& project) const {
  return ws_.bin() + "\\archdrv.bat c:\\qarn\\exe c:\\qarn\\resource english " + path + " " + node +
         " " + project + "\r\n";
}

// Looks once without waiting, so call it after the refusal or the exit has been seen.
void VaultFrontTest::expect_nothing_launched() const {
  EXPECT_FALSE(testkit::file_exists(ws_.bin_file("archstrt.bat"))) << "archstrt.bat was written";
  EXPECT_FALSE(testkit::file_exists(ws_.bin_file("archdrv.args"))) << "the driver ran";
}

std::vector<std::string> VaultFrontTest::mount_log() const {
  return testkit::read_lines(ws_.dir() + "\\mount.log");
}

std::string trimmed(std::string text) {
  // "Not found. \r\n" becomes "Not found."; text of blanks and line ends alone becomes empty.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

std::string system_text(DWORD code) {
  char text[512] = {};
  // Inserts such as %1 stay as they are, since no arguments are passed. For an unknown code the
  // call fails and the zeroed buffer gives an empty string.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  return trimmed(text);
}

::testing::AssertionResult ends_with_zero(testkit::Process& p, DWORD timeout_ms) {
  // The wait comes first because a running process has no final exit code yet.
  if (!p.wait(timeout_ms)) return ::testing::AssertionFailure() << "vaultfront did not end";
  if (p.exit_code() != 0) return ::testing::AssertionFailure() << "exit code " << p.exit_code();
  return ::testing::AssertionSuccess();
}

void expect_box_then_exit(testkit::Process& p, const std::string& caption, const std::string& text,
                          const char* icon) {
  auto box = ui::wait_message_box(p.pid(), caption);
  ASSERT_TRUE(box) << "no box captioned " << caption;
  EXPECT_EQ(box->text, text);
  EXPECT_EQ(box->button_texts(), "OK");
  EXPECT_STREQ(ui::icon_name(box->icon), icon);
  ASSERT_TRUE(ui::answer(*box, IDOK));
  EXPECT_TRUE(ends_with_zero(p, 5000));
}

}  // namespace vaultfront_test
