/*
 * Joins address and file in a spelling chosen by the file's first character, then measures the
 * result.
 */
#include "common/proj_location.h"

#include "common/param_table.h"

std::optional<std::string> build_proj_location(std::string_view addr, std::string_view file) {
  std::string location;
  if (!file.empty() && file.front() == '/') {
    location.append(addr).append(":").append(file);
  } else {
    location.append("\\\\").append(addr).append("\\").append(file);
  }
  // The slot's last character is left for the terminator.
  if (location.size() > PARAM_SIZE - 1) return std::nullopt;
  return location;
}
