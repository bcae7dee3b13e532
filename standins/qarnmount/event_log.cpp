/*
 * Appends one printf-style line per call to a log file, opening and closing it each time.
 */
#include "event_log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

void log_event(const char* format, ...) {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("QARNMOUNT_LOG", path, sizeof path);
  // Zero means no path; a result of at least the buffer's size means it did not fit.
  if (n == 0 || n >= sizeof path) return;
  std::FILE* file = std::fopen(path, "a");
  if (!file) return;
  std::va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  std::fclose(file);
}
