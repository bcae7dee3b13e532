// The 14-character rule for the last component of a keyed file's path.
#pragma once
#include <string>
#include <string_view>

namespace keyfile {

inline constexpr std::size_t SHORT_NAME_MAX = 14;

// 1 when the path is acceptable to create and open, 0 when its last
// backslash-separated component (the whole path when it has no backslash) is
// longer than 14 characters. A '/' does not separate here.
int check_name_length(std::string_view path);

// The path as open_short_name opens it when NO_TRUNCATE is unset: the part
// after the last '\' or '/' (the first character is not looked at) cut to 14
// characters. A path without a separator is returned as it is.
std::string shorten_last_component(std::string_view path);

}  // namespace keyfile
