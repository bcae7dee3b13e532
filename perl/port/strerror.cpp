// nt_strerror: the text of an error number for $! and the interpreter's
// messages.
#include <cstdio>
#include <cstring>

#include "nt_platform.h"
#include "nt_services.h"

namespace {

// The run-time library's count of error texts.
constexpr int kRunTimeErrorTexts = 43;

char message[512];

}  // namespace

const char* nt_strerror(int code) {
  DWORD system_code = 0;
  if (code < 0) {
    system_code = GetLastError();
  } else if (code <= kRunTimeErrorTexts) {
    // Copied, so that the text stays whatever else asks the run time later.
    std::snprintf(message, sizeof message, "%s", std::strerror(code));
    return message;
  } else {
    system_code = static_cast<DWORD>(code);
  }
  // Inserts are left as they stand: no arguments go with the call.
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                system_code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), message,
                                sizeof message, nullptr);
  if (length == 0) std::memcpy(message, "Unknown Error", sizeof "Unknown Error");
  return message;
}
