// nt_sleep: the interpreter's sleep on the system's Sleep.
#include <ctime>

#include "nt_platform.h"
#include "nt_services.h"

namespace {

// The wait of a sleep without a duration: about 25 days, not an endless wait.
constexpr DWORD kLongestSleep = 2180185112u;
// The largest wait below the system's "endless" value.
constexpr long long kMaxMilliseconds = 0xFFFFFFFELL;

}  // namespace

long nt_sleep(bool has_duration, long long seconds) {
  DWORD milliseconds = kLongestSleep;
  if (has_duration) {
    // A negative duration waits not at all, and a huge one no longer than the
    // system can wait, rather than wrapping around.
    long long ms = seconds <= 0 ? 0 : seconds > kMaxMilliseconds / 1000 ? kMaxMilliseconds : seconds * 1000;
    milliseconds = static_cast<DWORD>(ms);
  }
  time_t start = time(nullptr);
  Sleep(milliseconds);
  return static_cast<long>(time(nullptr) - start);
}
