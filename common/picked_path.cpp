#include "common/picked_path.h"

#include <cstring>
#include <string>

std::optional<std::string_view> folder_of_picked_name(std::string_view name) {
  std::size_t cut = name.rfind('\\');
  if (cut == std::string_view::npos) return std::nullopt;
  return name.substr(0, cut);
}

std::string picker_dummy_name(const std::function<bool(std::string_view)>& names_something) {
  std::string name = PICKER_DUMMY_NAME;
  // A folder holding this many such names is not met; the last one tried
  // then stands as it is.
  constexpr int kVariants = 9999;
  for (int n = 1; n <= kVariants && names_something(name); ++n) {
    name = std::string(PICKER_DUMMY_NAME) + std::to_string(n);
  }
  return name;
}

bool copy_picked(std::string_view text, std::span<char> out) {
  if (text.size() >= out.size()) return false;
  // memmove keeps the copy right even when the text lies inside out.
  std::memmove(out.data(), text.data(), text.size());
  out[text.size()] = '\0';
  return true;
}
