// The recent-projects list, apart from its file: what start-up keeps of the
// file's lines and how a chosen project moves in the list.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/env_text.h"

namespace recent {

// The list holds at most this many names; a start-up that finds that many or
// more keeps the newest kTrimmedLength and rewrites the file with them.
inline constexpr size_t kMaxLength = 25;
inline constexpr size_t kTrimmedLength = 15;

struct StartUpList {
  std::vector<std::string> names;  // oldest first
  bool rewrite = false;            // the file must be rewritten with names
};

// From all the lines of projname.dat: all of them when fewer than kMaxLength,
// else the newest kTrimmedLength, to be written back.
StartUpList from_file_lines(std::vector<std::string> lines);

// How two names compare; the default folds the letters A to Z.
using SameName = bool (*)(std::string_view a, std::string_view b);

// The index of the first entry that is the same name as the project, or -1.
int find_entry(const std::vector<std::string>& names, std::string_view project, SameName same = equal_ignoring_case);

// The chosen entry becomes the newest, in its stored case; the others keep their order.
void move_to_end(std::vector<std::string>& names, size_t index);

// A new name becomes the newest entry; at kMaxLength the oldest leaves.
void add_newest(std::vector<std::string>& names, std::string_view project);

}  // namespace recent
