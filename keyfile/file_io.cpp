/*
 * The OS layer's single reads and writes may move fewer bytes than asked, so the loops here repeat
 * them until the count is reached, and the zero fill and the word routines build on those loops.
 */
#include "keyfile/file_io.h"

#include <vector>

#include "keyfile/format.h"
#include "keyfile/os_layer.h"

namespace keyfile {

bool seek_exact(int fd, int64_t offset) {
  return offset >= 0 && seek_fd(fd, offset, OS_SEEK_START) == offset;
}

int read_up_to(int fd, void* buffer, int count) {
  auto* p = static_cast<unsigned char*>(buffer);
  int done = 0;
  while (done < count) {
    const int n = read_fd(fd, p + done, count - done);
    // Bytes already read outrank a later error, so a caller detects both an error and an early end
    // by comparing the result with the count.
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += n;
  }
  return done;
}

bool write_all(int fd, const void* buffer, int count) {
  const auto* p = static_cast<const unsigned char*>(buffer);
  int done = 0;
  while (done < count) {
    const int n = write_fd(fd, p + done, count - done);
    // Zero counts as failure too, since a write that makes no progress would repeat forever.
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

bool write_zeros(int fd, int64_t from, int64_t to) {
  constexpr int64_t kPiece = 64 * 1024;
  if (from >= to) return true;
  const std::vector<unsigned char> zeros(static_cast<std::size_t>(to - from < kPiece ? to - from : kPiece));
  if (!seek_exact(fd, from)) return false;
  // One seek serves the whole run because each write leaves the position at the next piece: 100000
  // bytes go out as 65536 and then 34464.
  for (int64_t at = from; at < to;) {
    const int n = static_cast<int>(to - at < kPiece ? to - at : kPiece);
    if (!write_all(fd, zeros.data(), n)) return false;
    at += n;
  }
  return true;
}

bool read_word(int fd, int32_t& value) {
  unsigned char b[4];
  if (read_up_to(fd, b, 4) != 4) return false;
  value = get_le32(b);
  return true;
}

bool write_word(int fd, int32_t value) {
  unsigned char b[4];
  put_le32(b, value);
  return write_all(fd, b, 4);
}

}  // namespace keyfile
