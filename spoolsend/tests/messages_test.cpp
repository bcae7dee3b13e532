// report_system_error's texts: the system's own, and spoolsend's own where the
// system has none for the code or the failed call left no code.
#include "spoolsend/messages.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "spoolsend/tests/spoolsend_run.h"
#include "testkit/screenshot.h"

namespace {

void expect_report(DWORD code, const std::string& text) {
  // The box is system-modal: it stands above other tests' windows.
  testkit::ScreenLock screen;
  std::thread reporter([code] {
    SetLastError(code);
    report_system_error();
  });
  spoolsend_test::expect_box(GetCurrentProcessId(), {text, testkit::ui::Icon::information, true});
  reporter.join();
}

TEST(SpoolsendReportSystemError, ShowsTheSystemsTextForTheCode) {
  expect_report(ERROR_ACCESS_DENIED, spoolsend_test::system_text(ERROR_ACCESS_DENIED));
}

TEST(SpoolsendReportSystemError, ACodeWithoutSystemTextShowsTheNumber) {
  // Bit 29 marks a code of an application's own; the system has no text for it.
  const DWORD code = 0x20000123;
  ASSERT_EQ(spoolsend_test::system_text(code), "");
  expect_report(code, "spoolsend failed with error 536871203, for which the system has no message text.");
}

TEST(SpoolsendReportSystemError, AFailureWithoutACodeDoesNotClaimSuccess) {
  expect_report(ERROR_SUCCESS, "spoolsend failed, and the system gave no error code for the failure.");
}

}  // namespace
