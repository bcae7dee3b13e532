/*
 * Builds spoolsend command lines, starts the program and judges the message box, or the silence,
 * that follows. run_expecting_box goes through start, box and exit in that order, and expect_box
 * has to answer the box before the process can end. expect_quiet_exit takes a process the caller
 * has already made. Results are reported through gtest instead of being returned, so a caller must
 * ask whether a fatal failure happened.
 */
#include "spoolsend/tests/spoolsend_run.h"

#include <gtest/gtest.h>

#include <optional>

#include "testkit/paths.h"
#include "testkit/screenshot.h"

namespace spoolsend_test {

namespace ui = testkit::ui;

std::string spoolsend_command(std::string_view tail) {
  std::string command = "\"" + testkit::bin_path("spoolsend.exe") + "\"";
  if (!tail.empty()) command += " " + std::string(tail);
  return command;
}

testkit::LaunchOptions in_dir(const std::string& cwd) {
  testkit::LaunchOptions options;
  options.cwd = cwd;
  return options;
}

std::string system_text(DWORD code) {
  // The system allocates the buffer and stores its address here, hence the cast of &text;
  // LocalFree has to release it.
  char* text = nullptr;
  DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
      nullptr);
  // A code without a message gives n = 0 and so an empty string. Nothing is trimmed: a line break
  // at the end of the system's text stays.
  std::string out = n && text ? std::string(text, n) : std::string();
  if (text) LocalFree(text);
  return out;
}

// Waits for the process's box titled "spoolsend"; nullptr when none came.
static HWND wait_box_window(DWORD pid) {
  HWND found = nullptr;
  testkit::wait_until(
      [&] {
        for (HWND h : ui::top_windows(pid)) {
          if (ui::text(h) == "spoolsend" && ui::looks_like_message_box(h)) {
            found = h;
            return true;
          }
        }
        return false;
      },
      ui::kDefaultTimeout);
  return found;
}

void expect_box(DWORD pid, const ExpectedBox& expected) {
  HWND hwnd = wait_box_window(pid);
  ASSERT_NE(hwnd, nullptr) << "no spoolsend box";
  // A system-modal box stays above all other windows.
  bool topmost = (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  EXPECT_EQ(topmost, expected.system_modal) << "system-modal boxes stay on top";
  auto box = ui::read_message_box(hwnd);
  EXPECT_EQ(box.caption, "spoolsend");
  EXPECT_EQ(box.text, expected.text);
  EXPECT_STREQ(ui::icon_name(box.icon), ui::icon_name(expected.icon));
  EXPECT_EQ(box.button_texts(), "OK");
  EXPECT_TRUE(ui::answer(box, IDOK));
}

void run_expecting_box(std::string_view tail, const testkit::LaunchOptions& options,
                       const ExpectedBox& expected) {
  std::optional<testkit::ScreenLock> screen;
  // Taken before the process starts, so the screen is already held when the box appears, and kept
  // until this function returns.
  if (expected.system_modal) screen.emplace();
  testkit::Process spoolsend(spoolsend_command(tail), options);
  ASSERT_TRUE(spoolsend.started()) << spoolsend.start_error();
  expect_box(spoolsend.pid(), expected);
  // A failed ASSERT leaves only expect_box itself; without this check the wait below would spend
  // 15 seconds on a box nobody answered.
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(spoolsend.wait(15000)) << "spoolsend did not end after its box";
  EXPECT_EQ(spoolsend.exit_code(), 0u);
  EXPECT_TRUE(ui::top_windows(spoolsend.pid()).empty());
}

void expect_quiet_exit(testkit::Process& spoolsend) {
  ASSERT_TRUE(spoolsend.started()) << spoolsend.start_error();
  if (!spoolsend.wait(30000)) {
    // Looked up only to put the text of an unexpected box into the failure message.
    auto box = ui::wait_message_box(spoolsend.pid(), {}, 100);
    FAIL() << "spoolsend did not end; it shows: " << (box ? box->text : "no box");
  }
  EXPECT_EQ(spoolsend.exit_code(), 0u);
}

ExpectedBox system_error_box(DWORD code) {
  std::string text = code ? system_text(code)
                          : "spoolsend failed, and the system gave no error code for the failure.";
  return {text, ui::Icon::information, true};
}

}  // namespace spoolsend_test
