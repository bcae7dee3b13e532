// The filter list that the file-open dialog takes: pairs of a description and
// a pattern, each ended by a NUL, the whole list closed by one more NUL.
#pragma once
#include <array>
#include <cstddef>
#include <span>

#include "common/picked_path.h"

// browse_for_file's buffers: the filter list and its description text.
inline constexpr std::size_t FILTER_LIST_SIZE = 256;
inline constexpr std::size_t FILTER_DESCRIPTION_SIZE = 256;

// The longest pattern whose two pairs ("Selected Files (<pattern>)" and the
// pattern, then "All Files (*.*)" and "*.*") fit the 256-byte list: the pairs
// take twice the pattern's length plus 40 bytes.
inline constexpr std::size_t FILTER_PATTERN_MAX = 108;

// Writes the pair and the list's closing NUL. With first non-zero the list
// starts anew; with first 0 the pair follows the last pair already in the
// list, which ends at the list's first double NUL. A list whose first byte is
// NUL holds no pair: appending to it starts it, as first would. 1 when the
// pair was written; 0, with the list unchanged, when it does not fit the list
// (or the list holds no double NUL within its size).
int add_filter_pair(std::span<char> list, const char* description, const char* pattern, int first);

// browse_for_file's start: without a pattern (null or empty) the list offers
// "All Files (*.*)" alone and the file name is "*"; with one it offers
// "Selected Files (<pattern>)" first and all files second, and the file name
// is the pattern. false when the pattern is longer than FILTER_PATTERN_MAX
// characters: then nothing is to be shown.
using FilterList = std::array<char, FILTER_LIST_SIZE>;
bool prepare_file_filter(const char* pattern, FilterList& filter, PickerName& file_name);
