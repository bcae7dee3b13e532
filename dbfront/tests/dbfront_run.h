// Running the real dbfront.exe on a test workstation, and what the tests expect
// of its launch.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/process.h"
#include "testkit/workstation.h"

namespace dbfront_test {

// The sample workstation with the recording driver installed.
class DbFrontTest : public ::testing::Test {
 protected:
  DbFrontTest();
  // Starts dbfront with the command tail (raw: no quoting is added). exe names
  // another copy of the program; env adds to the test's settings.
  std::unique_ptr<testkit::Process> start(
      const std::string& tail, const std::string& exe = {},
      std::vector<std::pair<std::string, std::optional<std::string>>> env = {});
  // Starts dbfront without a word and waits until its dialog has been filled.
  HWND start_dialog(std::unique_ptr<testkit::Process>& p);
  // Once the dialog has begun to fill: true when its start-up work has ended
  // or stopped at a question (a message box then keeps the dialog disabled).
  static bool wait_loaded(HWND dialog);

  std::string pidd_bat() const;
  std::vector<std::string> driver_args() const { return ws_.recorded_args("piddrv"); }
  bool driver_done() const;
  // pidd.bat as the launch writes it for the sample parameters.
  std::string expected_call(const std::string& project, const std::string& task = "PID",
                            const std::string& language = "english") const;
  // The same call as piddrv.bat receives it, one argument a line.
  std::vector<std::string> expected_args(const std::string& project,
                                         const std::string& task = "PID") const;
  // Neither pidd.bat nor the driver's record exists.
  void expect_nothing_launched() const;
  // A private copy of dbfront.exe and qarnmount.dll in a directory of its own.
  std::string private_copy(const std::string& name) const;
  std::vector<std::string> mount_log() const;

  testkit::Workstation ws_;
};

// Waits for the process to end (true) with exit code 0.
::testing::AssertionResult ends_with_zero(testkit::Process& p, DWORD timeout_ms = 15000);

}  // namespace dbfront_test
