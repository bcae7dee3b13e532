#include "common/batch_files.h"

#include <cstdio>
#include <optional>
#include <string>

#include "common/console_text.h"
#include "common/file_replace.h"
#include "common/front_end_state.h"
#include "common/messages.h"
#include "common/process_start.h"

bool file_readable(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (!file) return false;
  std::fclose(file);
  return true;
}

bool driver_present(const char* driver_name) {
  std::string path = std::string(front_end.bin_dir.data()) + "\\" + driver_name;
  return file_readable(path.c_str());
}

void show_call_too_long(const char* driver_name) {
  char text[MESSAGE_SIZE];
  std::snprintf(text, sizeof text,
                "The call of %s would be longer than %u characters. Shorten the paths in "
                "ntparams.dat.",
                driver_name, static_cast<unsigned>(COMMAND_LINE_SIZE - 1));
  static MessageBuffers boxes;
  show_text(boxes, text, MSG_BATCH_CAPTION, BOX_FAILURE);
}

namespace {

// The whole text into a new file; a write or close that fails counts as a file
// not written.
DWORD write_new_file(const char* path, std::string_view text, DWORD attributes) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  DWORD code = ERROR_SUCCESS;
  if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    code = GetLastError();
  } else if (written != text.size()) {
    code = ERROR_WRITE_FAULT;
  }
  if (!CloseHandle(file) && code == ERROR_SUCCESS) code = GetLastError();
  return code;
}

}  // namespace

DWORD write_whole_file(const char* path, std::string_view text, DWORD attributes) {
  // Written beside the old file and renamed over it: a failure keeps the old one.
  std::string replacement = replacement_name(path);
  DWORD code = write_new_file(replacement.c_str(), text, attributes);
  if (code != ERROR_SUCCESS) {
    DeleteFileA(replacement.c_str());
  } else if (!put_replacement(replacement.c_str(), path)) {
    code = GetLastError();
  }
  return code;
}

DWORD write_batch_file(const char* path, std::string_view text, DWORD attributes) {
  std::optional<std::string> console = console_text(text);
  if (!console) return ERROR_NO_UNICODE_TRANSLATION;
  return write_whole_file(path, *console, attributes);
}
