/*
 * Joins the product root and "binnt" in a fixed buffer.
 */
#include "common/bin_dir.h"

#include <cstring>

bool make_bin_dir(std::string_view root, std::array<char, BIN_DIR_SIZE>& out) {
  static constexpr std::string_view kBin = "binnt";
  // Checked before the first copy: 250 + 5 characters and the zero fill the 256 bytes exactly.
  if (root.size() > MAX_PRODUCT_ROOT) return false;
  std::memcpy(out.data(), root.data(), root.size());
  std::memcpy(out.data() + root.size(), kBin.data(), kBin.size());
  out[root.size() + kBin.size()] = '\0';
  return true;
}
