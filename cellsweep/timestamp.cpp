/*
 * Converts a time to local time and formats it, with the thread-safe conversion call of each
 * platform.
 */
#include "timestamp.h"

int format_timestamp(std::span<char, TIMESTAMP_SIZE> out, const char* format, std::time_t when) {
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &when) != 0) return 0;
#else
  if (!localtime_r(&when, &local)) return 0;
#endif
  // strftime also gives 0 for an empty format, which is no failure; the test of format[0] tells
  // the two apart.
  if (std::strftime(out.data(), out.size(), format, &local) == 0 && format[0] != '\0') {
    out[0] = '\0';
    return 0;
  }
  return 1;
}
