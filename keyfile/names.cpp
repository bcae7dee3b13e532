/*
 * Applies the 14-character limit to the last component of a path: one function tests it, the other
 * cuts it. "dir\abcdefghijklmnop" fails the test and is shortened to "dir\abcdefghijklmn".
 */
#include "keyfile/names.h"

namespace keyfile {

int check_name_length(std::string_view path) {
  if (path.size() <= SHORT_NAME_MAX) return 1;
  const auto slash = path.rfind('\\');
  if (slash == std::string_view::npos) return 0;
  return path.size() - slash - 1 <= SHORT_NAME_MAX ? 1 : 0;
}

std::string shorten_last_component(std::string_view path) {
  std::string result(path);
  for (std::size_t i = result.size(); i-- > 1;) {
    if (result[i] != '\\' && result[i] != '/') continue;
    if (result.size() - i - 1 > SHORT_NAME_MAX) result.resize(i + 1 + SHORT_NAME_MAX);
    break;
  }
  return result;
}

}  // namespace keyfile
