/*
 * Reads, replaces, creates and appends to small files through Win32 calls, and turns error codes
 * into text. The file functions take an owning handle from open() and return 0 or the code from
 * last_error(). Both functions that write content send it through write_all(). A replacement is
 * written, flushed and closed under the temporary name before it is moved over the real one.
 */
#include "text_file.h"

#include <memory>

namespace {

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using File = std::unique_ptr<void, HandleCloser>;

File open(const char* name, DWORD access, DWORD disposition) {
  HANDLE h = CreateFileA(name, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // INVALID_HANDLE_VALUE is not null, so it becomes nullptr here; otherwise the callers' tests for
  // an empty File would miss a failed open.
  return File(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

DWORD last_error() {
  DWORD error = GetLastError();
  // Callers take 0 for success, so a failure that set no code, such as a write of 0 bytes, still
  // has to give a nonzero one.
  return error ? error : ERROR_GEN_FAILURE;
}

DWORD write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // 150000 bytes go out as 65536, 65536 and 18928; a short write leaves the rest for the next
    // round.
    DWORD chunk = bytes.size() > 0x10000 ? 0x10000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return last_error();
    bytes.remove_prefix(written);
  }
  return 0;
}

}  // namespace

DWORD read_text_file(const char* name, std::string& text) {
  text.clear();
  File file = open(name, GENERIC_READ, OPEN_EXISTING);
  if (!file) return last_error();
  char buf[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buf, sizeof buf, &got, nullptr)) return last_error();
    if (got == 0) return 0;
    text.append(buf, got);
  }
}

DWORD replace_text_file(const char* name, const char* temp, std::string_view text, const char** failed) {
  DWORD error = 0;
  const char* failing = temp;
  {
    File file = open(temp, GENERIC_WRITE, CREATE_ALWAYS);
    if (!file) {
      if (failed) *failed = temp;
      return last_error();
    }
    error = write_all(file.get(), text);
    if (!error && !FlushFileBuffers(file.get())) error = last_error();
  }
  // The inner block has closed the handle by now. It was opened without delete sharing, so the
  // move would fail while it was open.
  if (!error && !MoveFileExA(temp, name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = last_error();
    failing = name;
  }
  if (error) {
    // The code is already kept in error, since DeleteFileA may change the thread's last error.
    DeleteFileA(temp);
    if (failed) *failed = failing;
  }
  return error;
}

DWORD touch_text_file(const char* name) {
  File file = open(name, FILE_APPEND_DATA, OPEN_ALWAYS);
  return file ? 0 : last_error();
}

DWORD append_text_line(const char* name, std::string_view line) {
  File file = open(name, GENERIC_READ | FILE_APPEND_DATA, OPEN_ALWAYS);
  if (!file) return last_error();
  std::string bytes;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return last_error();
  if (size.QuadPart > 0) {
    LARGE_INTEGER at{};
    at.QuadPart = size.QuadPart - 1;
    char last = 0;
    DWORD got = 0;
    if (!SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) || !ReadFile(file.get(), &last, 1, &got, nullptr)) {
      return last_error();
    }
    // A last line "abc" is ended first; a lone CR already counts as a line end.
    if (got == 1 && last != '\n' && last != '\r') bytes = "\r\n";
  }
  bytes.append(line);
  bytes += "\r\n";
  return write_all(file.get(), bytes);
}

std::string system_error_text(DWORD error) {
  char buf[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buf,
                           sizeof buf, nullptr);
  std::string text(buf, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.empty()) text = "System error " + std::to_string(error) + ".";
  return text;
}
