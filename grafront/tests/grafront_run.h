// Running the real grafront.exe on a test workstation with the recording
// driver, a design-file directory and a graphics project directory.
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

namespace grafront_test {

inline constexpr char kCaption[] = "Graphics Only";
inline constexpr char kDefaultEntry[] = "*** DEFAULT ***";

class GraFrontTest : public ::testing::Test {
 protected:
  GraFrontTest();

  std::string design_dir() const { return ws_.dir() + "\\designs"; }
  std::string design_file() const { return design_dir() + "\\x.dgn"; }
  std::string gpr_dir() const { return ws_.dir() + "\\gpr"; }
  // The parameter lines: the sample's, with the graphics project directory
  // and the last design file.
  std::vector<std::string> params() const;

  // The node "gnode", whose file system is the test's directory nodes\gnode.
  std::string add_node();
  // A graphics project file of the given lines (CR LF ends).
  void write_gpr(const std::string& name, const std::vector<std::string>& lines) const;
  // Eight lines that resolve: seven settings (one on the mount node when it
  // exists) and the design-file directory.
  std::vector<std::string> good_lines() const;

  std::unique_ptr<testkit::Process> start(
      const std::string& tail,
      std::vector<std::pair<std::string, std::optional<std::string>>> env = {});
  // Starts the dialog and waits until it has been filled.
  HWND start_dialog(std::unique_ptr<testkit::Process>& p);
  static bool wait_loaded(HWND dialog);
  std::vector<std::string> listed(HWND dialog) const;

  std::string batch(const std::string& task = "PID") const;
  bool driver_done() const;
  // The driver line as the launch writes it for the sample parameters.
  std::string expected_call(const std::string& design, const std::string& project = "LASTPROJ",
                            const std::string& task = "PID") const;
  void expect_nothing_launched() const;
  std::vector<std::string> mount_log() const;

  testkit::Workstation ws_;
  std::unique_ptr<testkit::ScopedMountNode> node_;
};

::testing::AssertionResult ends_with(testkit::Process& p, DWORD code, DWORD timeout_ms = 20000);

}  // namespace grafront_test
