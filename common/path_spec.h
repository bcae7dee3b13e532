// Path specs: a location written as a local path, a UNC path, two
// backslashes with a node name and a drive path, or a node name, a colon and a
// path. This is the parsing alone; path_resolve.h adds this computer's name,
// the mount library and the existence tests.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

inline constexpr std::size_t PATH_SPEC_MAX = 255;     // longest path spec
inline constexpr std::size_t NODE_NAME_SIZE = 128;    // the callers' node buffers
inline constexpr std::size_t SPLIT_PATH_SIZE = 1024;  // resolve_path's path buffer

// Splits the path spec into node and path, as split_path_spec does, with
// this_computer standing for the node of a plain UNC path. 1 with both outputs
// set for a valid path spec; 0 with both set to empty text for anything
// else. A path spec over 255 characters, or a node or path that does not
// fit its buffer with its terminator, is refused like a malformed one.
int split_path_spec_for(const char* spec, std::string_view this_computer, std::span<char> node,
                        std::span<char> path);

// A file path cut at its last backslash, or, without one, at its last "/".
struct FilePathParts {
  std::string_view directory;
  std::string_view name;
};
std::optional<FilePathParts> split_file_path(std::string_view file_path);

// The longest file name that resolve_file_path carries over (its 128-character
// buffer with the terminator).
inline constexpr std::size_t FILE_NAME_MAX = 127;

// "<directory>\<name>" into out; false, with out unchanged, when it does not
// fit with its terminator. Neither part may lie inside out.
bool join_file_path(std::string_view directory, std::string_view name, std::span<char> out);
