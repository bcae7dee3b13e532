// The front ends' Help button, seen from both ends of the help call.
//
// HelpViewerOff: WinHelp fails when no help viewer can be started: for the
// test's lifetime Wine's viewer is turned off (with it, a missing help file
// brings the viewer's own question).
//
// RecordingHelpViewer: the recording viewer (helprecord.exe) put as
// winhlp32.exe into the front end's current directory, where the help call
// finds it before the system's viewer; it records the file and the context of
// each request as it received them.
//
// Both settings are per user: tests that use them take the "registry" lock.
// HelpViewerTurn orders them with the tests of other programs that ask for help.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testkit {

// One help viewer at a time: the help call hands its request to the first
// viewer window it finds, whichever test started that viewer, and the
// settings above change every program's help call. A test that makes a
// program ask for help holds its turn (a named mutex, so it also orders tests
// of other programs that run side by side) for as long as its viewer may run.
class HelpViewerTurn {
 public:
  HelpViewerTurn();
  ~HelpViewerTurn();
  HelpViewerTurn(const HelpViewerTurn&) = delete;
  HelpViewerTurn& operator=(const HelpViewerTurn&) = delete;

 private:
  HANDLE mutex_ = nullptr;
  bool held_ = false;
};

class HelpViewerOff {
 public:
  HelpViewerOff();
  ~HelpViewerOff();
  HelpViewerOff(const HelpViewerOff&) = delete;
  HelpViewerOff& operator=(const HelpViewerOff&) = delete;

 private:
  HelpViewerTurn turn_;
};

// Presses the dialog's Help button (3) and answers the box that follows:
// message 505 with caption 506, OK alone, no icon. Succeeds once the box is
// gone and the dialog takes input again.
::testing::AssertionResult help_shows_message_505(DWORD pid, HWND dialog);

// One request as the viewer received it.
struct HelpRequest {
  unsigned command = 0;  // HELP_CONTEXT, HELP_QUIT, ...
  long data = 0;         // the context number for HELP_CONTEXT
  std::string file;      // empty when the request names no file
  bool operator==(const HelpRequest&) const = default;
};
std::ostream& operator<<(std::ostream& out, const HelpRequest& request);

class RecordingHelpViewer {
 public:
  // dir: the current directory of the program under test.
  explicit RecordingHelpViewer(const std::string& dir);
  ~RecordingHelpViewer();  // ends a viewer that is still running
  RecordingHelpViewer(const RecordingHelpViewer&) = delete;
  RecordingHelpViewer& operator=(const RecordingHelpViewer&) = delete;

  bool started() const;  // the viewer has been started at least once
  std::vector<HelpRequest> requests() const;
  bool wait_requests(size_t count, DWORD timeout_ms = 10000) const;
  // Waits until every viewer started for this test has ended.
  bool wait_ended(DWORD timeout_ms = 10000) const;

 private:
  std::vector<DWORD> viewer_pids() const;
  HelpViewerTurn turn_;
  std::string log_;
};

// Presses the dialog's Help button twice (the second press, queued behind the
// first, shows that the first brought no box) and checks both requests: the
// file rdbref.hlp at this context, no message box, the dialog takes input.
::testing::AssertionResult help_opens_context(DWORD pid, HWND dialog, const RecordingHelpViewer& viewer,
                                              long context);

// After the dialog has ended: its last help request was HELP_QUIT and the
// viewer has gone.
::testing::AssertionResult help_was_closed(const RecordingHelpViewer& viewer);

}  // namespace testkit
