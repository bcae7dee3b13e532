/*
 * List operations with the newest name last. They touch no file: from_file_lines only flags that a
 * rewrite is due.
 */
#include "portable/recent_list.h"

#include <algorithm>

namespace recent {

StartUpList from_file_lines(std::vector<std::string> lines) {
  StartUpList list;
  // 25 lines lose their ten oldest; 24 all stay.
  if (lines.size() >= kMaxLength) {
    list.names.assign(std::make_move_iterator(lines.end() - kTrimmedLength), std::make_move_iterator(lines.end()));
    list.rewrite = true;
  } else {
    list.names = std::move(lines);
  }
  return list;
}

int find_entry(const std::vector<std::string>& names, std::string_view project, SameName same) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (same(names[i], project)) return static_cast<int>(i);
  }
  return -1;
}

void move_to_end(std::vector<std::string>& names, size_t index) {
  if (index >= names.size()) return;
  // With A B C D and index 1 this gives A C D B.
  std::rotate(names.begin() + static_cast<std::ptrdiff_t>(index),
              names.begin() + static_cast<std::ptrdiff_t>(index) + 1, names.end());
}

void add_newest(std::vector<std::string>& names, std::string_view project) {
  // From 25 names one goes, so the new one makes 25 again.
  if (names.size() >= kMaxLength) names.erase(names.begin(), names.end() - (kMaxLength - 1));
  names.emplace_back(project);
}

}  // namespace recent
