/*
 * Cuts a folder off a returned name as a view, and copies a text whole or not at all.
 */
#include "common/picked_path.h"

#include <cstring>

std::optional<std::string_view> folder_of_picked_name(std::string_view name) {
  std::size_t cut = name.rfind('\\');
  if (cut == std::string_view::npos) return std::nullopt;
  return name.substr(0, cut);
}

bool copy_picked(std::string_view text, std::span<char> out) {
  if (text.size() >= out.size()) return false;
  // memmove keeps the copy right even when the text lies inside out.
  std::memmove(out.data(), text.data(), text.size());
  out[text.size()] = '\0';
  return true;
}
