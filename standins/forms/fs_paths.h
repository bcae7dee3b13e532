// File-system look-ups behind the drive, directory and file list boxes.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms::fs {

// The drive letter (lower case) of a drive as a drive list names it: "c:" or
// "c: [label]". Nothing for a path such as "c:\dir" or "c:dir".
std::optional<char> drive_spec(std::string_view text);

// A directory as the lists show it: a full path, with a final backslash only at
// a root ("C:\", "\\server\share\"). A drive ("c:", "c: [label]") means that
// drive's current directory; a relative path is taken from the current
// directory. Nothing when the text names no existing directory.
std::optional<std::string> resolve_directory(std::string_view text);

// The root of a full path ("C:\", "\\server\share\") and the names below it.
struct SplitPath {
  std::string root;
  std::vector<std::string> names;
};
SplitPath split(const std::string& full);
std::string join(const std::string& dir, const std::string& name);

// The names in a directory, sorted without regard to case: its subdirectories,
// or its files (hidden and system entries are left out of both). Nothing when
// the directory cannot be read.
std::optional<std::vector<std::string>> subdirectories(const std::string& dir);
std::optional<std::vector<std::string>> files(const std::string& dir);

// The drives of the machine as a drive list names them, in letter order.
std::vector<std::string> drive_names();

}  // namespace forms::fs
