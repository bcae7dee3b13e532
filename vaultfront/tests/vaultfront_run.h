// Running the real vaultfront.exe on a test workstation, and what the tests
// expect of its launch.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/mount_node.h"
#include "testkit/process.h"
#include "testkit/workstation.h"

namespace vaultfront_test {

using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

inline constexpr char kTitle[] = "QARN2D Database Archival/Retrieval";

// The sample workstation with the recording drivers installed.
class VaultFrontTest : public ::testing::Test {
 protected:
  VaultFrontTest();
  // Starts vaultfront with the command tail; env adds to the test's settings.
  std::unique_ptr<testkit::Process> start(const std::string& tail = {}, Env env = {});
  // Waits for the dialog and until its start-up work has ended or stopped at
  // a question.
  HWND wait_dialog(testkit::Process& p);
  // Starts vaultfront and waits for its filled dialog; no question is asked.
  HWND start_dialog(std::unique_ptr<testkit::Process>& p, Env env = {});
  // Answers the project-list question (512) that the location brings.
  void answer_list_question(testkit::Process& p, int button);

  // Line 5 of ntparams.dat, the rest as the sample has it.
  void set_location(const std::string& location);
  // The node "projnode", whose file system is the test's nodes\projnode.
  std::string add_node();

  std::string archstrt_bat() const;
  std::vector<std::string> driver_args() const { return ws_.recorded_args("archdrv"); }
  bool wait_driver_done() const;
  // archstrt.bat as the launch writes it for the sample paths and language.
  std::string expected_command(const std::string& path, const std::string& node,
                               const std::string& project) const;
  // Neither archstrt.bat nor the driver's record exists.
  void expect_nothing_launched() const;
  std::vector<std::string> mount_log() const;

  testkit::Workstation ws_;
  std::unique_ptr<testkit::ScopedMountNode> node_;
};

// The text without its closing line ends and blanks; the system's text for an
// error code, so.
std::string trimmed(std::string text);
std::string system_text(DWORD code);

// Waits for the process to end (true) with exit code 0.
::testing::AssertionResult ends_with_zero(testkit::Process& p, DWORD timeout_ms = 15000);

// Reads the one box vaultfront shows with this caption, answers OK and waits
// for the exit.
void expect_box_then_exit(testkit::Process& p, const std::string& caption, const std::string& text,
                          const char* icon = "error");

}  // namespace vaultfront_test
