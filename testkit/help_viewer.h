// WinHelp fails when no help viewer can be started: for the test's lifetime
// Wine's viewer is turned off (with it, a missing help file brings the
// viewer's own question). The setting is per user: tests that use it take the
// "registry" lock.
#pragma once

namespace testkit {

class HelpViewerOff {
 public:
  HelpViewerOff();
  ~HelpViewerOff();
  HelpViewerOff(const HelpViewerOff&) = delete;
  HelpViewerOff& operator=(const HelpViewerOff&) = delete;
};

}  // namespace testkit
