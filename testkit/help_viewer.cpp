/*
 * Drives a dialog's Help button and judges the outcome, either by the message box that comes up or
 * by the log that a recording viewer writes. The guards change a per-user Wine override and hold a
 * named mutex while it is changed. The log is the only link to the recording viewer: its "start"
 * lines give process ids to wait for or end, its "request" lines give what was asked.
 * help_opens_context is meant to run while the dialog is open, help_was_closed after it has ended.
 */
#include "testkit/help_viewer.h"

#include <ostream>

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/process.h"
#include "testkit/registry.h"
#include "testkit/uidriver.h"

namespace testkit {

namespace {

constexpr char kOverrides[] = "Software\\Wine\\DllOverrides";
constexpr char kHelpFile[] = "rdbref.hlp";

// The number after "<key>=" in a log line, up to the next blank.
long number_after(const std::string& line, const std::string& key) {
  // The leading blank keeps a key from matching the tail of a longer one. For " data=12" and key
  // "data", the offset key.size() + 2 is 6, past the blank and the "=", and 12 is returned; a
  // missing key gives -1.
  size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return -1;
  return std::strtol(line.c_str() + at + key.size() + 2, nullptr, 10);
}

bool has_message_box(DWORD pid) {
  for (HWND h : ui::top_windows(pid)) {
    if (ui::looks_like_message_box(h)) return true;
  }
  return false;
}

}  // namespace

HelpViewerTurn::HelpViewerTurn() : mutex_(CreateMutexA(nullptr, FALSE, "qarn-tests-help-viewer")) {
  // An abandoned turn (a test that crashed) is ours as well.
  const DWORD waited = mutex_ ? WaitForSingleObject(mutex_, 120000) : WAIT_FAILED;
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  // Records a failure but does not leave the test: its body still runs, without the turn.
  if (!held_) ADD_FAILURE() << "no turn for the help viewer: another test keeps it";
}

HelpViewerTurn::~HelpViewerTurn() {
  // Only a mutex that was obtained may be released, and by the thread that waited for it, so the
  // guard must be destroyed on the thread that made it.
  if (held_) ReleaseMutex(mutex_);
  if (mutex_) CloseHandle(mutex_);
}

// The member turn_ is built before this body runs and destroyed after the destructor's body, so
// the override is changed and removed within the turn.
HelpViewerOff::HelpViewerOff() { set_reg_string(HKEY_CURRENT_USER, kOverrides, "winhlp32.exe", ""); }

HelpViewerOff::~HelpViewerOff() { delete_reg_value(HKEY_CURRENT_USER, kOverrides, "winhlp32.exe"); }

::testing::AssertionResult help_shows_message_505(DWORD pid, HWND dialog) {
  if (!ui::click_item(dialog, 3)) return ::testing::AssertionFailure() << "Help could not be pressed";
  auto box = ui::wait_message_box(pid, "Help file problem");
  if (!box) return ::testing::AssertionFailure() << "no \"Help file problem\" box";
  // Mismatches are gathered here rather than returned at once, so the box is still answered and
  // the dialog freed when its text, buttons or icon are wrong.
  auto failure = ::testing::AssertionFailure();
  bool ok = true;
  if (box->text != "The help file pidref.hlp could not be located.") {
    ok = false;
    failure << "text '" << box->text << "' ";
  }
  if (box->button_texts() != "OK") {
    ok = false;
    failure << "buttons '" << box->button_texts() << "' ";
  }
  if (box->icon != ui::Icon::none) {
    ok = false;
    failure << "icon " << ui::icon_name(box->icon) << " ";
  }
  if (!ui::answer(*box, IDOK)) return failure << "the box did not go";
  if (!ui::wait_takes_input(dialog)) return failure << "the dialog does not take input again";
  return ok ? ::testing::AssertionSuccess() : failure;
}

std::ostream& operator<<(std::ostream& out, const HelpRequest& request) {
  return out << "{command " << request.command << ", data " << request.data << ", file '" << request.file
             << "'}";
}

RecordingHelpViewer::RecordingHelpViewer(const std::string& dir) : log_(dir + "\\winhlp32.log") {
  copy_file(bin_path("helprecord.exe"), dir + "\\winhlp32.exe");
  // The log must go before a viewer starts: lines of an earlier run would count as this test's
  // starts and requests.
  DeleteFileA(log_.c_str());
  // Our copy, never the system's viewer, also where a lost setting turned it off.
  set_reg_string(HKEY_CURRENT_USER, kOverrides, "winhlp32.exe", "native");
}

// Ends the viewers while the turn is still held, so the next test does not meet their windows. The
// process ids come from the log, which must still be readable here.
RecordingHelpViewer::~RecordingHelpViewer() {
  for (DWORD pid : viewer_pids()) {
    if (HANDLE viewer = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
      // A wait of 0 only asks whether the process has ended.
      if (WaitForSingleObject(viewer, 0) != WAIT_OBJECT_0) TerminateProcess(viewer, 1);
      // TerminateProcess returns before the process is gone, hence the second wait, of at most 5
      // seconds.
      WaitForSingleObject(viewer, 5000);
      CloseHandle(viewer);
    }
  }
  delete_reg_value(HKEY_CURRENT_USER, kOverrides, "winhlp32.exe");
}

std::vector<DWORD> RecordingHelpViewer::viewer_pids() const {
  std::vector<DWORD> pids;
  for (const std::string& line : read_lines(log_)) {
    if (line.rfind("start ", 0) == 0) pids.push_back(static_cast<DWORD>(number_after(line, "pid")));
  }
  return pids;
}

bool RecordingHelpViewer::started() const { return !viewer_pids().empty(); }

std::vector<HelpRequest> RecordingHelpViewer::requests() const {
  std::vector<HelpRequest> out;
  for (const std::string& line : read_lines(log_)) {
    if (line.rfind("request ", 0) != 0) continue;
    HelpRequest request;
    request.command = static_cast<unsigned>(number_after(line, "command"));
    request.data = number_after(line, "data");
    size_t file = line.find(" file=");
    // Takes the rest of the line after the 6 characters of " file=", so a name with blanks stays
    // whole; the file has to be the last entry.
    if (file != std::string::npos) request.file = line.substr(file + 6);
    out.push_back(request);
  }
  return out;
}

bool RecordingHelpViewer::wait_requests(size_t count, DWORD timeout_ms) const {
  return wait_until([&] { return requests().size() >= count; }, timeout_ms);
}

// The time applies to each viewer in turn, so with two viewers the call can take twice timeout_ms.
// With no start in the log it returns true at once.
bool RecordingHelpViewer::wait_ended(DWORD timeout_ms) const {
  for (DWORD pid : viewer_pids()) {
    HANDLE viewer = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!viewer) continue;  // gone already
    DWORD waited = WaitForSingleObject(viewer, timeout_ms);
    CloseHandle(viewer);
    if (waited != WAIT_OBJECT_0) return false;
  }
  return true;
}

::testing::AssertionResult help_opens_context(DWORD pid, HWND dialog, const RecordingHelpViewer& viewer,
                                              long context) {
  // A viewer of another test would take the request in place of ours.
  if (!wait_until([] { return FindWindowA("MS_WINHELP", nullptr) == nullptr; }, 10000)) {
    return ::testing::AssertionFailure() << "another help viewer is running";
  }
  // Control 3 is the Help button. Both presses come before any look at the log.
  if (!ui::click_item(dialog, 3) || !ui::click_item(dialog, 3)) {
    return ::testing::AssertionFailure() << "Help could not be pressed";
  }
  if (!viewer.wait_requests(2)) {
    return ::testing::AssertionFailure() << "the viewer received " << viewer.requests().size()
                                         << " requests for two presses"
                                         << (viewer.started() ? "" : " (it was never started)")
                                         << (has_message_box(pid) ? " and a message box came up" : "");
  }
  const HelpRequest expected{HELP_CONTEXT, context, kHelpFile};
  auto failure = ::testing::AssertionFailure();
  bool ok = true;
  // Goes through every logged request, so a third, unexpected one is compared as well.
  for (const HelpRequest& request : viewer.requests()) {
    if (!(request == expected)) {
      ok = false;
      failure << "request " << request << " in place of " << expected << " ";
    }
  }
  // The second press was taken after the first had returned: a box for the
  // first would be up by now.
  if (has_message_box(pid)) {
    ok = false;
    failure << "a message box came up ";
  }
  if (!ui::wait_takes_input(dialog)) return failure << "the dialog does not take input again";
  return ok ? ::testing::AssertionSuccess() : failure;
}

::testing::AssertionResult help_was_closed(const RecordingHelpViewer& viewer) {
  // Only the last request counts here, whatever was asked before it. An empty log fails, since
  // back() needs an element.
  auto requests = viewer.requests();
  if (requests.empty() || requests.back().command != HELP_QUIT) {
    return ::testing::AssertionFailure() << "the last help request was not HELP_QUIT";
  }
  if (!viewer.wait_ended()) return ::testing::AssertionFailure() << "the viewer did not end";
  return ::testing::AssertionSuccess();
}

}  // namespace testkit
