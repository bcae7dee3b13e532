// Whole-buffer reads and writes at a file position, on top of the OS layer.
#pragma once
#include <cstdint>

namespace keyfile {

// True when the seek landed on the offset.
bool seek_exact(int fd, int64_t offset);
// Bytes read until the count, the end of the file or an error (-1 when the
// first read failed).
int read_up_to(int fd, void* buffer, int count);
// True when all the bytes were written.
bool write_all(int fd, const void* buffer, int count);

// Zero bytes over [from, to), in pieces of 64 KiB: the node area is
// allocated for real, so that writing a node never needs new disk space.
bool write_zeros(int fd, int64_t from, int64_t to);

// One little-endian word at the current position.
bool read_word(int fd, int32_t& value);
bool write_word(int fd, int32_t value);

}  // namespace keyfile
