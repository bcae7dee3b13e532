// helprecord: a help viewer that shows nothing and records each request it is
// handed. A test copies it as winhlp32.exe where the system's help call looks
// for the viewer (the calling program's current directory); the help call
// starts it and sends each request to its window of class "MS_WINHELP" as
// WM_COPYDATA holding the request block. Every request appends one line to
// winhlp32.log beside this program, as received:
//   start pid=<process id> line=<own command line>
//   request tag=<copy data tag, hex> size=<block size> command=<n> data=<n> file=<bytes>
// (file= is empty when the block names no file). HELP_QUIT ends the viewer.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The request block as the help call builds it: sizes and offsets count from
// the block's start; the file name is a NUL-ended text inside the block.
#pragma pack(push, 1)
struct HelpRequest {
  std::uint16_t size;
  std::uint16_t command;
  std::int32_t data;
  std::int32_t reserved;
  std::uint16_t file_offset;
  std::uint16_t data_offset;
};
#pragma pack(pop)

std::string log_path() {
  char buf[MAX_PATH * 2] = {};
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  std::string path(buf, n);
  return path.substr(0, path.find_last_of('\\') + 1) + "winhlp32.log";
}

void record(const std::string& line) {
  HANDLE log = CreateFileA(log_path().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, 0, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;
  std::string bytes = line + "\r\n";
  DWORD written = 0;
  WriteFile(log, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(log);
}

std::string hex(std::uintptr_t value) {
  char buf[32];
  wsprintfA(buf, "%IX", value);
  return buf;
}

// The file name inside the block, up to its NUL or the block's end.
std::string file_in(const COPYDATASTRUCT& copy, const HelpRequest& request) {
  if (request.file_offset == 0 || request.file_offset >= copy.cbData) return {};
  const char* start = static_cast<const char*>(copy.lpData) + request.file_offset;
  const std::size_t room = copy.cbData - request.file_offset;
  return std::string(start, strnlen(start, room));
}

LRESULT CALLBACK viewer_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COPYDATA) {
    const auto& copy = *reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    HelpRequest request{};
    if (copy.lpData && copy.cbData >= sizeof request) std::memcpy(&request, copy.lpData, sizeof request);
    record("request tag=" + hex(copy.dwData) + " size=" + std::to_string(copy.cbData) +
           " command=" + std::to_string(request.command) + " data=" + std::to_string(request.data) +
           " file=" + file_in(copy, request));
    if (request.command == HELP_QUIT) PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  record("start pid=" + std::to_string(GetCurrentProcessId()) + " line=" + GetCommandLineA());
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = viewer_proc;
  window_class.hInstance = instance;
  window_class.lpszClassName = "MS_WINHELP";
  if (!RegisterClassA(&window_class)) return 1;
  // Never shown: the caller finds it by its class alone.
  if (!CreateWindowA("MS_WINHELP", "Help record", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                     instance, nullptr)) {
    return 1;
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
