// Running the real spoolsend.exe and reading the boxes it shows.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "testkit/process.h"
#include "testkit/uidriver.h"

namespace spoolsend_test {

// "<bin>\spoolsend.exe" followed by the tail as given (nothing added to it).
std::string spoolsend_command(std::string_view tail);

// Starts spoolsend with this command tail in the directory.
testkit::LaunchOptions in_dir(const std::string& cwd);

// The system's own text for an error code, as FormatMessageA gives it.
std::string system_text(DWORD code);

struct ExpectedBox {
  std::string text;
  testkit::ui::Icon icon;
  bool system_modal;
};

// Waits for the process's box, checks caption "spoolsend", text, icon, the one
// OK button and the modality, and presses OK.
void expect_box(DWORD pid, const ExpectedBox& expected);

// Runs spoolsend with this command tail, checks the box it shows (expect_box)
// and that it then ends with exit code 0. A system-modal box stands above the
// windows of other tests, so the screen is held (testkit::ScreenLock) meanwhile.
void run_expecting_box(std::string_view tail, const testkit::LaunchOptions& options,
                       const ExpectedBox& expected);

// Checks that spoolsend ends by itself (showing nothing) with exit code 0.
void expect_quiet_exit(testkit::Process& spoolsend);

// The information box of report_system_error for the code that a failed call
// left (a call that failed without a code has a text of spoolsend's own).
ExpectedBox system_error_box(DWORD code);

}  // namespace spoolsend_test
