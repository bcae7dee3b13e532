/*
 * Gives each test a workstation of its own and runs the real grafront.exe in it. The constructor
 * lays out drivers, directories and a parameter file; a test then changes what it needs, starts
 * the program and judges it by the files it leaves. A node must be added before good_lines is
 * called, and project files written before the dialog starts, as they are read while it loads.
 */
#include "grafront_run.h"

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/uidriver.h"

namespace grafront_test {

namespace ui = testkit::ui;

GraFrontTest::GraFrontTest() {
  ws_.install_drivers();
  testkit::make_dirs(design_dir());
  testkit::make_dirs(gpr_dir());
  testkit::write_file(design_file(), "design");
  ws_.write_params(params());
}

// Index 3 is the graphics project directory and index 7 the design file; the other sample values
// come back in expected_call.
std::vector<std::string> GraFrontTest::params() const {
  auto lines = testkit::Workstation::sample_params();
  lines[3] = gpr_dir();
  lines[7] = design_file();
  return lines;
}

std::string GraFrontTest::add_node() {
  node_ = std::make_unique<testkit::ScopedMountNode>("gnode", ws_.dir() + "\\nodes\\gnode");
  testkit::make_dirs(node_->root() + "\\data\\gen");
  return node_->root();
}

void GraFrontTest::write_gpr(const std::string& name, const std::vector<std::string>& lines) const {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  testkit::write_file(gpr_dir() + "\\" + name, text);
}

std::vector<std::string> GraFrontTest::good_lines() const {
  std::vector<std::string> lines;
  for (const char* sub : {"gen", "pidrdb", "pidforms", "pidmenus", "pfdrdb", "pfdforms", "pfdmenus"}) {
    std::string dir = ws_.dir() + "\\settings\\" + sub;
    testkit::make_dirs(dir);
    lines.push_back(dir);
  }
  if (node_) lines[0] = "gnode:/data/gen";
  lines.push_back(design_dir());
  return lines;
}

std::unique_ptr<testkit::Process> GraFrontTest::start(
    const std::string& tail, std::vector<std::pair<std::string, std::optional<std::string>>> env) {
  testkit::LaunchOptions o;
  o.cwd = ws_.dir();
  o.env = {{"PROJ_ADDR", std::nullopt},
           {"PROJ_FILE", std::nullopt},
           {"QARNMOUNT_LOG", ws_.dir() + "\\mount.log"}};
  o.env.insert(o.env.end(), env.begin(), env.end());
  // The program's path is quoted in case it holds blanks, while the tail goes in as it is, so that
  // grafront splits it itself. An empty tail adds not even a blank and brings up the dialog.
  auto p = std::make_unique<testkit::Process>(
      "\"" + testkit::bin_path("grafront.exe") + "\"" + (tail.empty() ? "" : " " + tail), o);
  EXPECT_TRUE(p->started()) << "error " << p->start_error();
  return p;
}

HWND GraFrontTest::start_dialog(std::unique_ptr<testkit::Process>& p) {
  p = start("");
  // "#32770" is the window class of Windows dialogs.
  HWND dialog = ui::wait_window(p->pid(), kCaption, ui::kDefaultTimeout, "#32770");
  EXPECT_NE(dialog, nullptr);
  if (dialog) {
    // The window exists before its controls are filled. The first entry shows that filling has
    // begun, and the answered message after it that the load has returned; the other order could
    // pass before loading started.
    EXPECT_TRUE(testkit::wait_until(
        [&] { return !listed(dialog).empty() && wait_loaded(dialog); }, ui::kDefaultTimeout))
        << "the dialog was not filled";
  }
  return dialog;
}

bool GraFrontTest::wait_loaded(HWND dialog) {
  DWORD_PTR result = 0;
  // WM_NULL does nothing, but it is answered only when the dialog's thread takes messages; 0 means
  // that it did not in time. A message box's own loop would answer too, so tests dismiss the box
  // first.
  return SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, ui::kDefaultTimeout, &result) != 0;
}

std::vector<std::string> GraFrontTest::listed(HWND dialog) const {
  return ui::list_items(ui::item(dialog, 110));
}

std::string GraFrontTest::batch(const std::string& task) const {
  return testkit::read_file(ws_.bin_file(task + "g.bat"));
}

bool GraFrontTest::driver_done() const {
  return testkit::file_exists(ws_.bin_file("piddrv.done"));
}

std::string GraFrontTest::expected_call(const std::string& design, const std::string& project,
                                        const std::string& task) const {
  return ws_.bin() + "\\piddrv.bat " + design + " GRAPHICS " + project +
         " c:\\qarn\\refdata english " + task + " c:\\qarn\\exe NO - NO c:\\qarn\\resource";
}

void GraFrontTest::expect_nothing_launched() const {
  // "g.bat" stands for a launch with an empty task code, and piddrv.args for a driver that ran.
  for (const char* name : {"PIDg.bat", "PFDg.bat", "g.bat", "piddrv.args"}) {
    EXPECT_FALSE(testkit::file_exists(ws_.bin_file(name))) << name << " exists";
  }
}

std::vector<std::string> GraFrontTest::mount_log() const {
  return testkit::read_lines(ws_.dir() + "\\mount.log");
}

::testing::AssertionResult ends_with(testkit::Process& p, DWORD code, DWORD timeout_ms) {
  // The exit code means something only once the process has ended, so the wait comes first. Each
  // failure carries its reason into the test's output.
  if (!p.wait(timeout_ms)) return ::testing::AssertionFailure() << "grafront did not end";
  if (p.exit_code() != code) return ::testing::AssertionFailure() << "exit code " << p.exit_code();
  return ::testing::AssertionSuccess();
}

}  // namespace grafront_test
