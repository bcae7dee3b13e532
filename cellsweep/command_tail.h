// The command tail: its first word, and the Running line that opens the log.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

inline constexpr const char* TASK_NAME = "cellsweep.exe";

// The first blank-separated word (blanks: space, tab, line ends, form feed,
// vertical tab); there is no quoting. Empty when the tail holds none.
std::string_view first_word(std::string_view tail);

// "Running "<task> <tail>" - <stamp>" and an empty line; false when it does not fit.
bool build_running_line(std::span<char> out, const char* tail, const char* stamp);

// The longest command tail whose Running line fits a buffer of this size.
std::size_t running_line_tail_limit(std::size_t buffer_size, const char* stamp);
