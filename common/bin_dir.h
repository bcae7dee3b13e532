// The product's bin directory: the product root followed directly by "binnt".
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

inline constexpr std::size_t BIN_DIR_SIZE = 256;
// The longest product root that leaves room for "binnt" in the bin directory.
inline constexpr std::size_t MAX_PRODUCT_ROOT = BIN_DIR_SIZE - 1 - 5;

// Writes root + "binnt" (no separator added: the root is expected to end in a
// backslash) into out; false, and out unchanged, for a root over 250 characters.
bool make_bin_dir(std::string_view root, std::array<char, BIN_DIR_SIZE>& out);
