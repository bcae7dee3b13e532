// The project-list location that the environment variables PROJ_ADDR and
// PROJ_FILE give in place of line 5 of ntparams.dat.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// "addr:file" when file begins with "/" (a path on the node), else
// "\\addr\file"; nothing when the result would not fit a slot (over 255).
std::optional<std::string> build_proj_location(std::string_view addr, std::string_view file);
