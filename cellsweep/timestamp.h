// The local time as the log shows it.
#pragma once
#include <ctime>
#include <span>

#include "sweep_limits.h"

inline constexpr const char* TIMESTAMP_FORMAT = "%a %b %d %H:%M:%S %Y";

// Formats the time with strftime. 1 on success; 0 when the time cannot be
// converted to local time (the buffer is left unchanged) or the text does not
// fit (the buffer is left empty).
int format_timestamp(std::span<char, TIMESTAMP_SIZE> out, const char* format, std::time_t when);
