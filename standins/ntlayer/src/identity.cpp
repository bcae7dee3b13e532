// The user's and the computer's names, the process id and Sleep, from the host.
#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "internal.h"

namespace {

// Copies a name into a caller's buffer with the Windows size rules; `counts_nul`
// tells whether the size reported on success includes the terminator.
BOOL copy_name(const std::string& name, LPSTR buffer, LPDWORD size, bool counts_nul,
               DWORD too_small_error) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD needed = static_cast<DWORD>(name.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(too_small_error);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), needed);
  *size = counts_nul ? needed : needed - 1;
  return TRUE;
}

}  // namespace

BOOL WINAPI GetUserNameA(LPSTR buffer, LPDWORD size) {
  ntlayer::ErrnoKeeper keep;
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> work(hint > 0 ? static_cast<size_t>(hint) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, work.data(), work.size(), &found) != 0 || !found) {
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
  }
  return copy_name(found->pw_name, buffer, size, true, ERROR_INSUFFICIENT_BUFFER);
}

BOOL WINAPI GetComputerNameA(LPSTR buffer, LPDWORD size) {
  ntlayer::ErrnoKeeper keep;
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) {
    ntlayer::fail_from_errno();
    return FALSE;
  }
  std::string name = host;
  name = name.substr(0, name.find('.'));  // the node's own name, without its domain
  return copy_name(name, buffer, size, false, ERROR_BUFFER_OVERFLOW);
}

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

void WINAPI Sleep(DWORD milliseconds) {
  ntlayer::ErrnoKeeper keep;
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
