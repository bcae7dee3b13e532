// The front ends' Help button when no help can be shown. WinHelp fails when no
// help viewer can be started: for the test's lifetime Wine's viewer is turned
// off (with it, a missing help file brings the viewer's own question). The
// setting is per user: tests that use it take the "registry" lock.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

namespace testkit {

class HelpViewerOff {
 public:
  HelpViewerOff();
  ~HelpViewerOff();
  HelpViewerOff(const HelpViewerOff&) = delete;
  HelpViewerOff& operator=(const HelpViewerOff&) = delete;
};

// Presses the dialog's Help button (3) and answers the box that follows:
// message 505 with caption 506, OK alone, no icon. Succeeds once the box is
// gone and the dialog takes input again.
::testing::AssertionResult help_shows_message_505(DWORD pid, HWND dialog);

}  // namespace testkit
