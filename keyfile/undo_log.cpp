#include "keyfile/undo_log.h"

#include "keyfile/errors.h"
#include "keyfile/file_io.h"
#include "keyfile/os_layer.h"

namespace keyfile {
namespace {

// The range kept for a write: the whole header for any word of it.
void kept_range(int64_t& offset, int& count) {
  if (offset < HEADER_SIZE) {
    count = HEADER_SIZE;
    offset = 0;
  }
}

UndoLog::Image* find_image(UndoLog& log, int64_t offset, int count) {
  for (auto& image : log.images) {
    if (image.offset <= offset &&
        offset + count <= image.offset + static_cast<int64_t>(image.bytes.size())) {
      return &image;
    }
  }
  return nullptr;
}

// The old bytes of the range below the file's old size; false when they
// cannot be read.
bool keep(KeyedFile& kf, UndoLog& log, int64_t offset, int count) {
  int64_t from = offset;
  int n = count;
  kept_range(from, n);
  if (log.original_size < 0) return false;  // the call began without a size
  if (from >= log.original_size) return true;  // behind the old end: cut off
  if (from + n > log.original_size) n = static_cast<int>(log.original_size - from);
  if (UndoLog::Image* image = find_image(log, from, n)) {
    image->written = true;
    return true;
  }
  UndoLog::Image image;
  image.offset = from;
  image.bytes.resize(static_cast<std::size_t>(n));
  if (!seek_exact(kf.descriptor, from) || read_up_to(kf.descriptor, image.bytes.data(), n) != n) {
    return false;
  }
  image.written = true;
  log.images.push_back(std::move(image));
  return true;
}

}  // namespace

int32_t write_logged(KeyedFile& kf, int64_t offset, const void* bytes, int count) {
  if (kf.undo != nullptr && !keep(kf, *kf.undo, offset, count)) return KF_ERR_READ;
  if (!seek_exact(kf.descriptor, offset)) return KF_ERR_SEEK;
  return write_all(kf.descriptor, bytes, count) ? 0 : KF_ERR_WRITE;
}

void note_read(KeyedFile& kf, int64_t offset, const unsigned char* bytes, int count) {
  if (kf.undo == nullptr || offset < HEADER_SIZE || offset + count > kf.undo->original_size) return;
  UndoLog& log = *kf.undo;
  if (find_image(log, offset, count) != nullptr) return;
  log.images.push_back({offset, std::vector<unsigned char>(bytes, bytes + count), false});
}

ChangeScope::ChangeScope(KeyedFile& kf) : kf_(kf), saved_(kf) {
  saved_.undo = nullptr;
  log_.original_size = seek_fd(kf.descriptor, 0, OS_SEEK_END);
  kf_.undo = &log_;
}

ChangeScope::~ChangeScope() {
  kf_.undo = nullptr;
  if (committed_) return;
  const int32_t error = kf_.error;
  const int fd = kf_.descriptor;
  const bool restored = roll_back();
  kf_ = saved_;
  kf_.descriptor = fd;
  kf_.error = error;
  if (!restored) {
    close_fd(fd);
    kf_.descriptor = -1;
  }
}

bool ChangeScope::roll_back() {
  if (log_.original_size < 0) return true;  // nothing could be written
  bool ok = true;
  for (auto it = log_.images.rbegin(); it != log_.images.rend(); ++it) {
    if (!it->written) continue;
    const int n = static_cast<int>(it->bytes.size());
    ok = seek_exact(kf_.descriptor, it->offset) && write_all(kf_.descriptor, it->bytes.data(), n) && ok;
  }
  const int64_t size = seek_fd(kf_.descriptor, 0, OS_SEEK_END);
  if (size != log_.original_size) ok = truncate_fd(kf_.descriptor, log_.original_size) == 0 && ok;
  return ok;
}

}  // namespace keyfile
