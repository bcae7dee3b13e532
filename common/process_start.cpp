/*
 * Starts a batch file through the command interpreter and shows the system's error texts.
 * start_batch_file takes the bin directory and the startup record from front_end, so both must be
 * filled in before the call, and it blocks the calling thread while it waits.
 */
#include "common/process_start.h"

#include <cstdio>

#include "common/front_end_state.h"
#include "common/messages.h"

void show_system_error(DWORD code, unsigned caption_id) {
  char* text = nullptr;
  DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0,
      nullptr);
  static MessageBuffers boxes;
  // A code without a system text still gets a box, with the bare number.
  if (n == 0 || !text) {
    char fallback[64];
    std::snprintf(fallback, sizeof fallback, "Error %lu", static_cast<unsigned long>(code));
    show_text(boxes, fallback, caption_id, BOX_FAILURE);
  } else {
    show_text(boxes, text, caption_id, BOX_FAILURE);
  }
  // FormatMessageA allocated the text, so it is freed here, after the box has used it.
  if (text) LocalFree(text);
}

int start_batch_file(const char* batch_name, CommandLine& command_line,
                     PROCESS_INFORMATION& process_info, ChildWait wait) {
  std::snprintf(command_line.data(), command_line.size(), "cmd /c %s\\%s",
                front_end.bin_dir.data(), batch_name);
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                      NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE, nullptr, nullptr,
                      &front_end.startup_info, &process_info)) {
    // The code is read at once, before another system call can replace it.
    show_system_error(GetLastError(), MSG_CREATE_PROCESS_CAPTION);
    return 0;
  }
  if (wait == ChildWait::until_ended) {
    WaitForSingleObject(process_info.hThread, INFINITE);
  } else {
    Sleep(10000);
  }
  return 1;
}
