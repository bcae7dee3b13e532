// A test MicroStation (built as fixtures\ustation.exe, never shipped). Started by
// the external-program library as "<path> -microcsl <task> <design>", it serves
// the channel that MSGKEY names, checks that the design file exists and records
// what it was given, line by line, in ustation.rec beside itself:
//   start <command line> / cwd <dir> / tcbkey <value> / probe <USTATION_PROBE>
//   init task=<t> design=<d> library=<l> options=<a>,<b>,<c>,<d>,<e>
//   element words=<w> type=<t> length=<n> zero=<yes|no> text=<text> raw=<hex>
//   terminate option=<n>
// ustation.ctl beside it, when present, tells it how to misbehave (first line):
//   exit <code>     end at once with that exit code, before serving the channel
//   refuse <status> answer the initialise request with that status and end
//   hang            never answer the initialise request
//   crash <n>       end without a word once the n-th element has come
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "channel.h"
#include "handle.h"

namespace {

using microstation_channel::Frame;
using microstation_channel::Handle;
using microstation_channel::Io;
using microstation_channel::Kind;

constexpr int32_t kDesignFileMissing = 12;  // our answer when the design file is not there
constexpr DWORD kConnectTimeoutMs = 60000;

std::string own_dir() {
  char path[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p(path, n < sizeof path ? n : 0);
  size_t slash = p.find_last_of("\\/");
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

std::string record_path;

void record(const std::string& line) {
  FILE* f = std::fopen(record_path.c_str(), "ab");
  if (!f) return;
  std::fprintf(f, "%s\r\n", line.c_str());
  std::fclose(f);
}

std::optional<std::string> get_env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

std::string first_line(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  char buf[256] = {};
  if (!std::fgets(buf, sizeof buf, f)) buf[0] = '\0';
  std::fclose(f);
  std::string s = buf;
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The NUL-ended texts after the options of an initialise request.
std::vector<std::string> texts_after(const std::string& payload, size_t at) {
  std::vector<std::string> out;
  while (at < payload.size()) {
    size_t end = payload.find('\0', at);
    if (end == std::string::npos) end = payload.size();
    out.push_back(payload.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

std::string describe_init(const std::string& payload) {
  if (payload.size() < 10) return "init malformed";
  std::string options;
  for (size_t i = 0; i < 5; ++i) {
    if (i) options += ",";
    options += std::to_string(static_cast<int16_t>(microstation_channel::get_u16(payload, i * 2)));
  }
  auto t = texts_after(payload, 10);
  t.resize(3);
  return "init task=" + t[0] + " design=" + t[1] + " library=" + t[2] + " options=" + options;
}

std::string describe_element(const std::string& e) {
  if (e.size() < 6) return "element malformed raw=" + microstation_channel::to_hex(e);
  auto field = [&](size_t at) {
    return static_cast<int16_t>(microstation_channel::get_u16(e, at));
  };
  int16_t length = field(4);
  std::string text, zero = "no";
  if (length >= 0 && 6u + length <= e.size()) {
    text = e.substr(6, length);
    if (6u + length < e.size() && e[6 + length] == '\0') zero = "yes";
  }
  return "element words=" + std::to_string(field(0)) + " type=" + std::to_string(field(2)) +
         " length=" + std::to_string(length) + " zero=" + zero + " text=" + text +
         " raw=" + microstation_channel::to_hex(e);
}

bool reply(HANDLE pipe, Kind kind, int32_t status, HANDLE task) {
  return microstation_channel::write_frame(pipe, kind, microstation_channel::status_payload(status),
                                           microstation_channel::kForever, task) == Io::ok;
}

bool wait_for_client(HANDLE pipe, HANDLE task) {
  Handle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  OVERLAPPED ov{};
  ov.hEvent = event.get();
  if (ConnectNamedPipe(pipe, &ov)) return true;
  DWORD error = GetLastError();
  if (error == ERROR_PIPE_CONNECTED) return true;
  if (error != ERROR_IO_PENDING) return false;
  HANDLE waits[2] = {event.get(), task};
  DWORD r = WaitForMultipleObjects(task ? 2 : 1, waits, FALSE, kConnectTimeoutMs);
  DWORD ignored = 0;
  if (r != WAIT_OBJECT_0) {
    CancelIo(pipe);
    GetOverlappedResult(pipe, &ov, &ignored, TRUE);
    return false;
  }
  return GetOverlappedResult(pipe, &ov, &ignored, FALSE) != FALSE;
}

// What ustation.ctl asks for.
struct Control {
  std::optional<int> exit_code;
  std::optional<int32_t> refuse;
  bool hang = false;
  int crash_after = 0;  // 0: never
};

Control read_control(const std::string& path) {
  std::string line = first_line(path);
  Control c;
  auto argument = [&](const char* word) -> std::optional<int> {
    std::string prefix = std::string(word) + " ";
    if (line.rfind(prefix, 0) != 0) return std::nullopt;
    return std::atoi(line.c_str() + prefix.size());
  };
  c.exit_code = argument("exit");
  c.refuse = argument("refuse");
  c.hang = line == "hang";
  c.crash_after = argument("crash").value_or(0);
  return c;
}

bool design_exists(const std::string& design) {
  DWORD a = GetFileAttributesA(design.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Answers the task's requests until it terminates the session or goes.
int serve(HANDLE pipe, HANDLE task, const std::string& design, const Control& control) {
  int elements = 0;
  for (;;) {
    Frame frame;
    if (microstation_channel::read_frame(pipe, frame, microstation_channel::kForever, task) !=
        Io::ok) {
      record("channel closed");
      return 0;
    }
    switch (frame.kind) {
      case Kind::initialize: {
        record(describe_init(frame.payload));
        if (control.hang) {
          record("hang");
          continue;  // read on until the task gives up and goes
        }
        int32_t status = 0;
        if (!design_exists(design)) {
          record("design missing " + design);
          status = kDesignFileMissing;
        } else if (control.refuse) {
          status = *control.refuse;
        }
        reply(pipe, Kind::initialize_reply, status, task);
        if (status != 0) {
          FlushFileBuffers(pipe);
          return 0;
        }
        break;
      }
      case Kind::queue_element:
        record(describe_element(frame.payload));
        if (++elements == control.crash_after) {
          record("crash");
          ExitProcess(9);
        }
        reply(pipe, Kind::queue_reply, 0, task);
        break;
      case Kind::terminate: {
        int16_t option = frame.payload.size() >= 2
                             ? static_cast<int16_t>(microstation_channel::get_u16(frame.payload, 0))
                             : 0;
        record("terminate option=" + std::to_string(option));
        reply(pipe, Kind::terminate_reply, 0, task);
        FlushFileBuffers(pipe);  // the task reads the answer before the pipe goes
        return 0;
      }
      default:
        record("unknown request " + std::to_string(static_cast<uint32_t>(frame.kind)));
        return 3;
    }
  }
}

}  // namespace

int main() {
  std::string dir = own_dir();
  record_path = dir + "\\ustation.rec";
  std::string command = GetCommandLineA();
  record("start " + command);
  char cwd[MAX_PATH * 4] = {};
  GetCurrentDirectoryA(sizeof cwd, cwd);
  record(std::string("cwd ") + cwd);
  record("tcbkey " + get_env("TCBKEY").value_or("(unset)"));
  record("probe " + get_env("USTATION_PROBE").value_or("(unset)"));

  // "<path> -microcsl <task> <design>": the design file is the rest of the line.
  const std::string marker = " -microcsl ";
  size_t at = command.find(marker);
  size_t task_end = at == std::string::npos ? at : command.find(' ', at + marker.size());
  if (task_end == std::string::npos) {
    record("bad command line");
    return 2;
  }
  std::string design = command.substr(task_end + 1);

  Control control = read_control(dir + "\\ustation.ctl");
  if (control.exit_code) {
    record("control exit " + std::to_string(*control.exit_code));
    return *control.exit_code;
  }
  auto channel = get_env("MSGKEY");
  if (!channel) {
    record("no MSGKEY");
    return 2;
  }
  Handle task;
  if (auto tcb = get_env("TCBKEY")) {
    task = Handle(OpenProcess(SYNCHRONIZE, FALSE, std::strtoul(tcb->c_str(), nullptr, 10)));
  }
  Handle pipe(CreateNamedPipeA(
      channel->c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096, 4096,
      0, nullptr));
  if (!pipe || !wait_for_client(pipe.get(), task.get())) {
    record("no client");
    return 2;
  }
  return serve(pipe.get(), task.get(), design, control);
}
