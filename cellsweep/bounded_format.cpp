/*
 * Formats with vsnprintf and compares the full length with the buffer: 8 bytes hold 7 characters,
 * not 8.
 */
#include "bounded_format.h"

#include <cstdarg>
#include <cstdio>

bool format_bounded(std::span<char> out, const char* format, ...) {
  if (out.empty()) return false;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(out.data(), out.size(), format, args);
  va_end(args);
  if (n < 0) {
    out[0] = '\0';
    return false;
  }
  return static_cast<std::size_t>(n) < out.size();
}
