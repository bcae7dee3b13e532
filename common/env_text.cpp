/*
 * Compares and cuts texts for the environment settings without calling the system. Results that
 * are views point into the caller's text.
 */
#include "common/env_text.h"

#include <algorithm>

namespace {

// Independent of the locale: letters outside A to Z must match exactly.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::string conflict_question(std::string_view head, std::string_view name, std::string_view tail,
                              std::size_t max_length) {
  std::string text;
  text.append(head.substr(0, max_length));
  // Each piece is cut to the room left, so the subtraction cannot go below zero. With a limit of
  // 254, a head of 200 and a name of 10 leave 44 for the tail.
  text.append(name.substr(0, max_length - text.size()));
  text.append(tail.substr(0, max_length - text.size()));
  return text;
}

bool env_value_matches(std::string_view current, std::string_view wanted, bool backslash_added) {
  if (equal_ignoring_case(current, wanted)) return true;
  return backslash_added && current.size() == wanted.size() + 1 && current.back() == '\\' &&
         equal_ignoring_case(current.substr(0, wanted.size()), wanted);
}

bool subkey_name_greater(std::string_view name, std::string_view best) {
  // The order is best before name, so equal names give false and the earlier find is kept.
  return std::lexicographical_compare(
      best.begin(), best.end(), name.begin(), name.end(), [](char a, char b) {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
      });
}

std::string_view microstation_folder(std::string_view path_name) {
  std::size_t last = path_name.rfind('\\');
  return last == std::string_view::npos ? path_name : path_name.substr(0, last);
}
