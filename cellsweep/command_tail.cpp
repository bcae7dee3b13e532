/*
 * Cuts the first word out of a command tail and formats the Running line; one format string serves
 * both that line and the calculation of how long its tail may be.
 */
#include "command_tail.h"

#include <cstdio>

#include "bounded_format.h"

namespace {

constexpr std::string_view kBlanks = " \t\n\v\f\r";
constexpr const char* kRunningFormat = "Running \"%s %s\" - %s\n\n";

}  // namespace

std::string_view first_word(std::string_view tail) {
  std::size_t start = tail.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  std::size_t end = tail.find_first_of(kBlanks, start);
  return tail.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

bool build_running_line(std::span<char> out, const char* tail, const char* stamp) {
  return format_bounded(out, kRunningFormat, TASK_NAME, tail, stamp);
}

std::size_t running_line_tail_limit(std::size_t buffer_size, const char* stamp) {
  // The line with an empty tail, and its terminating zero.
  int n = std::snprintf(nullptr, 0, kRunningFormat, TASK_NAME, "", stamp);
  if (n < 0) return 0;
  std::size_t fixed = static_cast<std::size_t>(n) + 1;
  // A fixed part of 50 bytes, zero included, leaves 974 of 1024 for the tail.
  return buffer_size > fixed ? buffer_size - fixed : 0;
}
