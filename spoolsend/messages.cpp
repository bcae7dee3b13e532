/*
 * Shows spoolsend's boxes, each with a beep first. MessageBoxA returns only once the user has
 * closed the box, so the caller's run waits there.
 */
#include "spoolsend/messages.h"

#include <windows.h>

#include <cstdio>

#include "spoolsend/message_texts.h"

int show_usage() {
  char text[kUsageBufferSize];
  format_usage_text(text);
  MessageBeep(MB_ICONINFORMATION);
  MessageBoxA(nullptr, text, kBoxTitle, MB_ICONINFORMATION);
  return 0;
}

int show_error(const char* text) {
  MessageBeep(MB_ICONHAND);
  MessageBoxA(nullptr, text, kBoxTitle, MB_SYSTEMMODAL | MB_ICONHAND);
  return 0;
}

int report_system_error() {
  // Read before anything else, since later system calls such as FormatMessageA may replace the
  // thread's last error.
  DWORD code = GetLastError();
  char* system_text = nullptr;
  char fallback[128];
  const char* text = kNoErrorCodeText;
  if (code != ERROR_SUCCESS) {
    // No inserts are supplied, so a text with "%1" in it is shown as it stands.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                  reinterpret_cast<char*>(&system_text), 0, nullptr);
    // A length of 0 means that the system gave no text; the box then shows the bare code.
    if (length != 0 && system_text) {
      text = system_text;
    } else {
      std::snprintf(fallback, sizeof fallback, kNoSystemTextFormat,
                    static_cast<unsigned long>(code));
      text = fallback;
    }
  }
  MessageBeep(MB_ICONINFORMATION);
  MessageBoxA(nullptr, text, kBoxTitle, MB_SYSTEMMODAL | MB_ICONINFORMATION);
  // The system allocated this buffer itself, so it is released with LocalFree, and not before the
  // box has shown it.
  if (system_text) LocalFree(system_text);
  return 0;
}
