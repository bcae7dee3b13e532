/*
 * Decides which MicroStation a session talks to and opens the pipe to it. If the environment names
 * a running host, its channel is used; otherwise the executable is searched for and started with a
 * new channel name placed in its environment. Either way connect_channel then polls until the pipe
 * is served, the deadline passes or the peer process ends. Settings are read afresh from the
 * process environment on each call, and starting a host changes that environment for a moment.
 */
#include "host_binding.h"

#include <cstdlib>
#include <vector>

#include "microstation.h"

namespace microstation_channel {
namespace {

// The first call returns the size with the NUL, the second the length without it: "ab" gives 3,
// then 2. A result of n or more means the value grew in between. An empty variable gives 0 on the
// second call and so counts as unset.
std::optional<std::string> get_env(const char* name) {
  DWORD n = GetEnvironmentVariableA(name, nullptr, 0);
  if (n == 0) return std::nullopt;
  std::vector<char> buf(n);
  DWORD got = GetEnvironmentVariableA(name, buf.data(), n);
  if (got == 0 || got >= n) return std::nullopt;
  return std::string(buf.data(), got);
}

// Sets (or removes) a variable and puts the old value back when it goes.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name), old_(get_env(name)) {
    SetEnvironmentVariableA(name, value.c_str());
  }
  ~ScopedEnv() { SetEnvironmentVariableA(name_, old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

bool is_file(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string full_path(const std::string& path) {
  DWORD n = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::vector<char> buf(n);
  DWORD got = GetFullPathNameA(path.c_str(), n, buf.data(), nullptr);
  if (got == 0 || got >= n) return path;
  return std::string(buf.data(), got);
}

constexpr const char* kExecutable = "ustation.exe";

}  // namespace

std::optional<HostEnvironment> host_from_environment() {
  auto channel = get_env(MICROSTATION_MSGKEY);
  auto tcb = get_env(MICROSTATION_TCBKEY);
  if (!channel || !tcb || channel->empty() || tcb->empty()) return std::nullopt;
  HostEnvironment host;
  host.channel = *channel;
  char* end = nullptr;
  unsigned long pid = std::strtoul(tcb->c_str(), &end, 10);
  // Text such as "12x" leaves process_id at 0, yet the host is still returned, as the channel name
  // alone is enough to connect.
  if (end && *end == '\0') host.process_id = static_cast<DWORD>(pid);
  return host;
}

std::optional<std::string> find_ustation() {
  if (is_file(kExecutable)) return full_path(kExecutable);
  auto dirs = get_env(MICROSTATION_EXE_PATH);
  if (!dirs) return std::nullopt;
  size_t start = 0;
  // With "C:\a;;D:\b\" the empty entry is skipped and the separator is added only for the first
  // directory. The last entry sets start to size + 1, which ends the loop.
  while (start <= dirs->size()) {
    size_t end = dirs->find(';', start);
    if (end == std::string::npos) end = dirs->size();
    std::string dir = dirs->substr(start, end - start);
    if (!dir.empty()) {
      char last = dir.back();
      std::string candidate = dir + (last == '\\' || last == '/' ? "" : "\\") + kExecutable;
      if (is_file(candidate)) return full_path(candidate);
    }
    start = end + 1;
  }
  return std::nullopt;
}

// The process id separates concurrent programs, and the counter separates names made within the
// same clock tick.
std::string new_channel_name() {
  static unsigned sequence = 0;
  return "\\\\.\\pipe\\microstation-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(GetTickCount64()) + "-" + std::to_string(++sequence);
}

Handle start_ustation(const std::string& path, const std::string& task, const std::string& design,
                      const std::string& channel) {
  // MicroStation parses this line itself; it is passed as the binding gives it.
  std::string command = path + " -microcsl " + task + " " + design;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  BOOL ok;
  {
    // The child copies the environment as it stands at CreateProcessA, so both variables must be
    // set by then. The block restores them afterwards; left in place, they would make a later
    // host_from_environment take this program for one started by MicroStation.
    ScopedEnv msgkey(MICROSTATION_MSGKEY, channel);
    ScopedEnv tcbkey(MICROSTATION_TCBKEY, std::to_string(GetCurrentProcessId()));
    ok = CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                        nullptr, nullptr, &si, &pi);
  }
  if (!ok) return Handle();
  // Closing the thread handle doesn't stop the thread; the process handle passes to the caller.
  CloseHandle(pi.hThread);
  return Handle(pi.hProcess);
}

int connect_channel(const std::string& channel, ULONGLONG deadline, HANDLE peer, Handle& pipe) {
  for (;;) {
    // Identification only: MicroStation may not act with this program's rights.
    HANDLE h = CreateFileA(channel.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      pipe = Handle(h);
      return MICROSTATION_OK;
    }
    DWORD error = GetLastError();
    // Not found means the pipe isn't served yet, and busy means its instances are taken; both can
    // pass, so they are retried.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PIPE_BUSY)
      return MICROSTATION_CHANNEL_FAILED;
    // Checked after an attempt, so even an expired deadline allows one try.
    if (GetTickCount64() >= deadline) return MICROSTATION_TIMED_OUT;
    if (peer) {
      // This wait is also the 20 ms pause between attempts, cut short if the process ends.
      if (WaitForSingleObject(peer, 20) == WAIT_OBJECT_0) return MICROSTATION_ENDED;
    } else {
      Sleep(20);
    }
  }
}

DWORD answer_timeout_ms() {
  constexpr unsigned long kDefaultSeconds = 60;
  constexpr unsigned long kMaxSeconds = 24 * 3600;
  auto text = get_env(MICROSTATION_TIMEOUT);
  unsigned long seconds = kDefaultSeconds;
  if (text) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text->c_str(), &end, 10);
    // "90" gives 90000 ms, while "0" or "5s" keeps the default. The cap of 86400 seconds keeps the
    // product within a DWORD.
    if (end && *end == '\0' && v > 0) seconds = v < kMaxSeconds ? v : kMaxSeconds;
  }
  return static_cast<DWORD>(seconds * 1000);
}

}  // namespace microstation_channel
