// The before-images of what one change (insert, delete, update) writes, kept
// in memory and put back when the change fails part-way, so that a failed
// call leaves the file and the handle as they were before it.
#pragma once
#include <cstdint>
#include <vector>

#include "keyfile/handle.h"

namespace keyfile {

struct UndoLog {
  struct Image {
    int64_t offset = 0;
    std::vector<unsigned char> bytes;  // as the file held them at the call's start
    bool written = false;              // only written ranges are put back
  };
  std::vector<Image> images;
  int64_t original_size = 0;             // appends behind it are cut off again
  std::vector<int32_t> handed_out;       // slots that alloc_node gave in this call
};

// Writes the bytes at the offset. Inside a change the range's old bytes are
// kept first (the whole header for a header word); a range whose old bytes
// cannot be read is not written. 0 when every byte was written, else the
// cause: KF_ERR_READ (old bytes), KF_ERR_SEEK or KF_ERR_WRITE.
int32_t write_logged(KeyedFile& kf, int64_t offset, const void* bytes, int count);

// Offers the bytes a change read from the file as the range's old bytes, so
// that writing a node read before costs no second read.
void note_read(KeyedFile& kf, int64_t offset, const unsigned char* bytes, int count);

// One change on a handle: begun before its first write, committed when the
// call holds. Destroyed uncommitted, it writes back every kept image (the
// latest first), cuts the file to its old size and restores the handle's
// figures and cached root. When that itself fails, the handle is left
// unusable (no descriptor): reads and changes are refused, close releases it.
class ChangeScope {
 public:
  explicit ChangeScope(KeyedFile& kf);
  ~ChangeScope();
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

  void commit() { committed_ = true; }

 private:
  bool roll_back();

  KeyedFile& kf_;
  KeyedFile saved_;
  UndoLog log_;
  bool committed_ = false;
};

}  // namespace keyfile
