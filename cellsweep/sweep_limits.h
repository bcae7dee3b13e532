// cellsweep's fixed sizes, and the longest texts that fit them.
#pragma once
#include <cstddef>

inline constexpr int MAX_CELL_LIBRARIES = 20;

inline constexpr std::size_t DIRECTORY_ARG_SIZE = 512;    // first word of the command tail
inline constexpr std::size_t DIRECTORY_COPY_SIZE = 256;   // the directory while listing
inline constexpr std::size_t LISTING_PATTERN_SIZE = 272;  // directory + "\*.cel"
inline constexpr std::size_t LIBRARY_PATH_SIZE = 250;     // one entry of the library table
inline constexpr std::size_t PRODUCT_ROOT_SIZE = 256;     // registry value PathName
inline constexpr std::size_t SEED_DESIGN_PATH_SIZE = 250;
inline constexpr std::size_t TIMESTAMP_SIZE = 128;
inline constexpr std::size_t RUNNING_LINE_SIZE = 1024;
inline constexpr std::size_t FATAL_MESSAGE_SIZE = 512;
inline constexpr std::size_t KEYIN_TEXT_SIZE = 256;
inline constexpr std::size_t PROGRESS_LINE_SIZE = 256;

// A directory is refused above this length: every fatal message that names it
// must fit its buffer (the longest, that of a failed change of directory, holds
// up to 234 characters of directory).
inline constexpr std::size_t MAX_DIRECTORY_LENGTH = 234;
// A library path is refused above this length: "Compressing and indexing " and
// the path with two line ends must fit a progress line.
inline constexpr std::size_t MAX_LIBRARY_PATH_LENGTH = 228;
