/*
 * Turns one location text into the node and path for the archive driver. The text is split into a
 * local buffer first, then the node is filled in and the path is measured with its separator
 * before being copied. Refusals go through one helper that empties both results, so no
 * half-finished pair is left.
 */
#include "vaultfront/archive_location.h"

#include <array>
#include <cstring>

#include "common/path_spec.h"

namespace {

// Needs room for the terminator as well: a text of 15 characters fits 16 bytes, not 15.
bool put(std::span<char> out, std::string_view text) {
  if (text.size() >= out.size()) return false;
  if (!text.empty()) std::memcpy(out.data(), text.data(), text.size());
  out[text.size()] = '\0';
  return true;
}

LocationCheck refuse(LocationCheck why, std::span<char> node, std::span<char> path) {
  if (!node.empty()) node[0] = '\0';
  if (!path.empty()) path[0] = '\0';
  return why;
}

}  // namespace

LocationCheck split_archive_location(const char* location, std::string_view this_computer,
                                     std::span<char> node, std::span<char> path) {
  if (!location || location[0] == '\0' || location[0] == ' ') {
    return refuse(LocationCheck::not_defined, node, path);
  }
  std::array<char, SPLIT_PATH_SIZE> split_path{};
  if (!split_path_spec_for(location, this_computer, node, split_path)) {
    return refuse(LocationCheck::malformed, node, path);
  }
  if (node.empty() || (node[0] == '\0' && !put(node, this_computer))) {
    return refuse(LocationCheck::too_long, node, path);
  }

  std::string_view p(split_path.data());
  char separator = !p.empty() && p.front() == '/' ? '/' : '\\';
  bool has_separator = !p.empty() && p.back() == separator;
  std::size_t length = p.size() + (has_separator ? 0 : 1);
  // For a 256-byte path, 254 characters plus the added separator just fit; 255 without one are
  // refused.
  if (length >= path.size()) return refuse(LocationCheck::too_long, node, path);
  std::memcpy(path.data(), p.data(), p.size());
  if (!has_separator) path[p.size()] = separator;
  path[length] = '\0';
  return LocationCheck::ok;
}
