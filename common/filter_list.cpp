/*
 * Builds the filter list and starting file name for the file-open dialog. prepare_file_filter
 * starts the list with its first pair and appends a second when a pattern was given;
 * add_filter_pair finds the place, checks the whole size and only then writes. The && chains stop
 * at the first step that fails.
 */
#include "common/filter_list.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr char ALL_FILES_DESCRIPTION[] = "All Files (*.*)";
constexpr char ALL_FILES_PATTERN[] = "*.*";

// Where a pair added to the list begins, or npos when the list has no end
// within its size.
std::size_t append_position(std::span<const char> list) {
  if (list.empty() || list[0] == '\0') return 0;
  // For "A\0*\0\0" the double NUL is met at i = 3 and 4 is returned, so the new pair overwrites
  // the old closing NUL.
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    if (list[i] == '\0' && list[i + 1] == '\0') return i + 1;
  }
  return std::string_view::npos;
}

}  // namespace

int add_filter_pair(std::span<char> list, const char* description, const char* pattern,
                    int first) {
  std::size_t at = first ? 0 : append_position(list);
  if (at == std::string_view::npos) return 0;
  std::string_view d(description), p(pattern);
  // Both texts with their NULs, and the NUL that closes the list.
  if (at + d.size() + 1 + p.size() + 1 + 1 > list.size()) return 0;
  char* out = list.data() + at;
  std::memcpy(out, d.data(), d.size());
  out += d.size();
  *out++ = '\0';
  std::memcpy(out, p.data(), p.size());
  out += p.size();
  *out++ = '\0';
  *out = '\0';
  return 1;
}

bool prepare_file_filter(const char* pattern, FilterList& filter, PickerName& file_name) {
  if (!pattern || pattern[0] == '\0') {
    return add_filter_pair(filter, ALL_FILES_DESCRIPTION, ALL_FILES_PATTERN, 1) &&
           copy_picked("*", file_name);
  }
  // At 108 characters the pairs take 126 + 109 + 20 bytes, which with the closing NUL is exactly
  // 256.
  if (std::strlen(pattern) > FILTER_PATTERN_MAX) return false;
  std::array<char, FILTER_DESCRIPTION_SIZE> description{};
  int n = std::snprintf(description.data(), description.size(), "Selected Files (%s)", pattern);
  if (n < 0 || static_cast<std::size_t>(n) >= description.size()) return false;
  return add_filter_pair(filter, description.data(), pattern, 1) &&
         add_filter_pair(filter, ALL_FILES_DESCRIPTION, ALL_FILES_PATTERN, 0) &&
         copy_picked(pattern, file_name);
}
