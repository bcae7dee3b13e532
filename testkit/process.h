// Starting a program under test and watching it end.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

struct LaunchOptions {
  std::string cwd;  // empty: the test's own
  // Environment changes: a value sets the variable, nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  // When set, the child's standard output and error go to these files.
  std::string stdout_file;
  std::string stderr_file;
  std::string stdin_file;
  // CreateProcess flags: DETACHED_PROCESS starts a program without the test's
  // console, as from an icon, so that the console programs it starts get one
  // of their own.
  DWORD creation_flags = 0;
};

class Process {
 public:
  // Starts the command line (program path first, as CreateProcess takes it).
  // Check started() before using the rest.
  explicit Process(const std::string& command_line, const LaunchOptions& options = {});
  ~Process();  // a child still running is ended
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return info_.hProcess != nullptr; }
  DWORD start_error() const { return start_error_; }
  DWORD pid() const { return info_.dwProcessId; }
  HANDLE handle() const { return info_.hProcess; }
  // True when the process has ended within the time.
  bool wait(DWORD timeout_ms);
  bool running() const;
  // The exit code; only meaningful once wait() returned true.
  DWORD exit_code() const;
  void kill();

 private:
  PROCESS_INFORMATION info_{};
  DWORD start_error_ = 0;
};

// Runs a command line to its end (at most timeout_ms) and gives its exit code,
// or nullopt when it did not start or did not end in time.
std::optional<DWORD> run(const std::string& command_line, const LaunchOptions& options = {},
                         DWORD timeout_ms = 60000);

// Polls a condition every 20 ms until it holds or the time is up.
template <typename F>
bool wait_until(F&& condition, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= timeout_ms) return condition();
    Sleep(20);
  }
}

}  // namespace testkit
