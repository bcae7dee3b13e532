// The project-list location as the archive driver takes it: a node and a path
// that ends with its separator.
#pragma once
#include <span>
#include <string_view>

enum class LocationCheck {
  ok,
  not_defined,  // empty or blank-led: no location has been set
  malformed,    // not a path spec
  too_long,     // the path with its separator, or the node, does not fit
};

// Splits the location into node and path for the driver. A location without
// a node (a local path) gets this computer's name; the path gets a trailing
// "/" when it begins with "/", else a trailing backslash, unless it ends with
// one already; an empty path becomes "\". Gives ok with both set; otherwise
// both are empty.
LocationCheck split_archive_location(const char* location, std::string_view this_computer,
                                     std::span<char> node, std::span<char> path);
