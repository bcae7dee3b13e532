/*
 * Starts a child process with a changed environment and optional files as its standard streams,
 * then waits for it, reads its exit code or ends it. The constructor does all the starting and
 * records the error if that fails; the other methods test the process handle, so they do no harm
 * on a child that never started. The object owns that handle until its destructor, which ends a
 * running child first.
 */
#include "testkit/process.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace testkit {
namespace {

// The current environment with the changes applied, as a CreateProcess block.
std::string environment_block(const LaunchOptions& o) {
  // Windows ignores case in variable names, so the map does too: a change to "PATH" replaces an
  // inherited "Path" instead of adding a second entry.
  std::map<std::string, std::string, bool (*)(const std::string&, const std::string&)> vars(
      [](const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) < 0; });
  char* env = GetEnvironmentStringsA();
  for (const char* p = env; *p; p += std::strlen(p) + 1) {
    const char* eq = std::strchr(p + 1, '=');  // a leading '=' belongs to the name
    if (!eq) continue;
    // For "=C:=C:\dir" the name is "=C:" and the value "C:\dir".
    vars[std::string(p, eq)] = eq + 1;
  }
  FreeEnvironmentStringsA(env);
  for (const auto& [name, value] : o.env) {
    if (value) {
      vars[name] = *value;
    } else {
      vars.erase(name);
    }
  }
  std::string block;
  for (const auto& [name, value] : vars) {
    block += name + "=" + value;
    block.push_back('\0');
  }
  // A second null after the last entry's own marks the end of the block.
  block.push_back('\0');
  return block;
}

HANDLE open_std(const std::string& path, bool for_write) {
  // TRUE makes the handle inheritable; without it the child could not use the file.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileA(path.c_str(), for_write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                     for_write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Process::Process(const std::string& command_line, const LaunchOptions& o) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  HANDLE in = nullptr, out = nullptr, err = nullptr;
  bool redirect = !o.stdout_file.empty() || !o.stderr_file.empty() || !o.stdin_file.empty();
  if (redirect) {
    si.dwFlags |= STARTF_USESTDHANDLES;
    in = o.stdin_file.empty() ? nullptr : open_std(o.stdin_file, false);
    out = o.stdout_file.empty() ? nullptr : open_std(o.stdout_file, true);
    err = o.stderr_file.empty() ? nullptr : open_std(o.stderr_file, true);
    // The flag replaces all three streams at once, so one without a file gets a null handle, not
    // the test's own.
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
  }
  std::string env = environment_block(o);
  // Under a heavily loaded Wine a start now and then fails with an internal
  // error before the program has run at all; it is tried again.
  BOOL started = FALSE;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    // CreateProcessA takes a writable buffer, so each attempt gets its own copy.
    std::string cmd = command_line;
    started = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, redirect, o.creation_flags, env.data(),
                             o.cwd.empty() ? nullptr : o.cwd.c_str(), &si, &info_);
    start_error_ = started ? 0 : GetLastError();
    // A successful start sets the error to 0 and leaves here too; only the internal error goes
    // round again, for three attempts at most.
    if (start_error_ != ERROR_INTERNAL_ERROR) break;
  }
  if (!started) {
    info_ = {};
  } else {
    CloseHandle(info_.hThread);
    info_.hThread = nullptr;
  }
  // The child holds its own inherited copies, so the test's are closed whether or not it started.
  for (HANDLE h : {in, out, err}) {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
}

Process::~Process() {
  if (!info_.hProcess) return;
  if (running()) kill();
  CloseHandle(info_.hProcess);
}

bool Process::wait(DWORD timeout_ms) {
  return info_.hProcess && WaitForSingleObject(info_.hProcess, timeout_ms) == WAIT_OBJECT_0;
}

bool Process::running() const {
  return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD Process::exit_code() const {
  // Stays STILL_ACTIVE when there is no process to ask.
  DWORD code = STILL_ACTIVE;
  if (info_.hProcess) GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

void Process::kill() {
  if (!info_.hProcess) return;
  TerminateProcess(info_.hProcess, 255);
  // TerminateProcess returns before the process is gone, so this waits up to 5 seconds for its
  // end.
  WaitForSingleObject(info_.hProcess, 5000);
}

std::optional<DWORD> run(const std::string& command_line, const LaunchOptions& options,
                         DWORD timeout_ms) {
  Process p(command_line, options);
  // On a timeout the child is still running; p's destructor ends it on the way out.
  if (!p.started() || !p.wait(timeout_ms)) return std::nullopt;
  return p.exit_code();
}

}  // namespace testkit
