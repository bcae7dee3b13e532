// printf-style formatting into a fixed buffer that tells when the text did not
// fit. The buffer always ends up NUL-terminated.
#pragma once
#include <cstddef>
#include <span>

[[gnu::format(printf, 2, 3)]] bool format_bounded(std::span<char> out, const char* format, ...);
