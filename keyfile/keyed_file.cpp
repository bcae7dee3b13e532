#include "keyfile/keyed_file.h"

#include "keyfile/errors.h"
#include "keyfile/file_io.h"
#include "keyfile/keys.h"
#include "keyfile/names.h"
#include "keyfile/node_io.h"
#include "keyfile/os_layer.h"

namespace keyfile {
namespace {

KeyedFile* refuse(int32_t code) {
  kf_last_error = code;
  return nullptr;
}

// The header as the handle holds it.
HeaderImage header_image(const KeyedFile& kf, int32_t signature) {
  KeyedFileHeader h;
  h.signature = signature;
  h.key_type = kf.key_type;
  h.key_offset = kf.key_offset;
  h.key_length = kf.key_length;
  h.record_count = kf.record_count;
  h.capacity = kf.capacity;
  h.growth = kf.growth;
  h.next_unused_node = kf.next_unused_node;
  h.node_area_end = kf.node_area_end;
  h.root_offset = kf.root_offset;
  h.free_list_head = kf.free_list_head;
  return encode_header(h);
}

// A handle that was never closed (a crash) leaves the end of the node area
// and the next never-used node as create first wrote them (0), or the end
// short of what the capacity asks after a growth it did not record. For
// changes they are taken from the capacity when the file is long enough to
// hold that node area; anything else stays as it is and is refused later.
void take_stale_words(KeyedFile& kf, int64_t file_size) {
  const int64_t wanted = node_area_end_for(kf.capacity);
  if (kf.capacity < 0 || wanted > file_size || kf.node_area_end >= wanted) return;
  kf.node_area_end = static_cast<int32_t>(wanted);
  if (kf.next_unused_node == 0 && kf.root_offset == NO_OFFSET && kf.free_list_head == NO_OFFSET) {
    kf.next_unused_node = NODE_AREA_START;
  }
}

void discard(KeyedFile* kf) {
  close_fd(kf->descriptor);
  delete kf;
}

}  // namespace

KeyedFile* create_keyed_file(std::string_view path, int32_t signature, int32_t key_type,
                             int32_t key_offset, int32_t key_length, int32_t capacity,
                             int32_t growth) {
  if (!check_name_length(path)) return refuse(KF_ERR_NAME);
  if (check_access(path, 0) == 0) return refuse(KF_ERR_EXISTS);
  if (key_type != KEY_INT32 && key_type != KEY_STRING && key_type != KEY_INT16) {
    return refuse(KF_ERR_KEY_TYPE);
  }
  // A negative key length would make every later key copy run backwards.
  if (key_length > MAX_KEY_LEN || key_length < 0) return refuse(KF_ERR_KEY_LEN);
  // The node area must fit the format's int32 offsets.
  const int64_t area_end = node_area_end_for(capacity);
  if (capacity < 0 || area_end > INT32_MAX) return refuse(KF_ERR_OTHER);

  const int fd = open_short_name(path, OS_READ_WRITE | OS_CREATE | OS_EXCLUSIVE, OS_MODE_RW);
  if (fd < 0) return refuse(KF_ERR_OPEN);

  auto* kf = new KeyedFile;
  kf->file_name = std::string(path);
  kf->writable = 1;
  kf->descriptor = fd;
  kf->key_type = key_type;
  kf->key_offset = key_offset;
  kf->key_length = key_type == KEY_STRING ? key_length : MAX_KEY_LEN;
  reset_cursor(*kf);
  kf->capacity = capacity;
  kf->growth = growth;

  // The words up to the root pair; next never-used node and end of node area
  // are still 0 here and reach the file at close (or the first allocation).
  const HeaderImage header = header_image(*kf, signature);
  seek_fd(fd, 0, OS_SEEK_START);
  write_all(fd, header.data(), HDR_RECORD_COUNT);
  kf->record_count_pos = HDR_RECORD_COUNT;
  write_all(fd, header.data() + HDR_RECORD_COUNT, HDR_NEXT_UNUSED_NODE - HDR_RECORD_COUNT);
  kf->next_node_pos = HDR_NEXT_UNUSED_NODE;
  write_all(fd, header.data() + HDR_NEXT_UNUSED_NODE, HDR_ROOT_OFFSET - HDR_NEXT_UNUSED_NODE);
  kf->root_pair_pos = HDR_ROOT_OFFSET;
  kf->next_unused_node = NODE_AREA_START;
  kf->node_area_end = static_cast<int32_t>(area_end);
  kf->append_position = kf->node_area_end;
  // The node area is written out whole, not left as a hole, so that no node
  // write later needs disk space that may not be there: zeros, and in its
  // last byte the low byte of that byte's offset, as the format has always
  // had it. A file that cannot be made whole is not left behind half made.
  int32_t cause = write_root_pair(*kf) == 1 ? 0 : kf->error;
  const unsigned char last = static_cast<unsigned char>(kf->node_area_end - 1);
  if (cause == 0 && (!write_zeros(fd, NODE_AREA_START, kf->node_area_end - 1) || !write_all(fd, &last, 1))) {
    cause = KF_ERR_WRITE;
  }
  if (cause != 0) {
    discard(kf);
    remove_file(path);
    return refuse(cause);
  }
  return kf;
}

KeyedFile* open_keyed_file(std::string_view path, int32_t signature, int32_t mode) {
  if (!check_name_length(path)) return refuse(KF_ERR_NAME);
  if (check_access(path, 0) != 0) return refuse(KF_ERR_NO_FILE);
  if (mode != OPEN_READ_ONLY && mode != OPEN_UPDATE) return refuse(KF_ERR_MODE);
  const int fd = open_short_name(path, mode == OPEN_UPDATE ? OS_READ_WRITE : OS_READ_ONLY, 0);
  if (fd < 0) return refuse(KF_ERR_OPEN);

  auto* kf = new KeyedFile;
  kf->file_name = std::string(path);
  kf->writable = mode == OPEN_UPDATE ? 1 : 0;
  kf->descriptor = fd;

  HeaderImage image{};
  const int got = seek_exact(fd, 0) ? read_up_to(fd, image.data(), HEADER_SIZE) : -1;
  const KeyedFileHeader h = decode_header(image);
  int32_t refusal = 0;
  if (got >= 4 && h.signature != signature) {
    refusal = KF_ERR_SIGNATURE;
  } else if (got < HEADER_SIZE) {
    refusal = KF_ERR_READ;  // too short to hold a header
  }
  if (refusal != 0) {
    discard(kf);
    return refuse(refusal);
  }
  kf->key_type = h.key_type;
  kf->key_offset = h.key_offset;
  kf->key_length = h.key_length;
  kf->record_count_pos = HDR_RECORD_COUNT;
  kf->record_count = h.record_count;
  kf->capacity = h.capacity;
  kf->growth = h.growth;
  kf->next_node_pos = HDR_NEXT_UNUSED_NODE;
  kf->next_unused_node = h.next_unused_node;
  kf->node_area_end = h.node_area_end;
  kf->root_pair_pos = HDR_ROOT_OFFSET;
  // String keys are held in 51-byte slots: a key length outside 0 to 50
  // cannot come from a sound file.
  if (kf->key_type == KEY_STRING && (kf->key_length < 0 || kf->key_length > MAX_KEY_LEN)) {
    discard(kf);
    return refuse(KF_ERR_KEY_LEN);
  }
  reset_cursor(*kf);

  if (read_root_pair(*kf) != 1) {
    const int32_t cause = kf->error;
    discard(kf);
    return refuse(cause);
  }
  const int64_t end = seek_fd(fd, 0, OS_SEEK_END);
  kf->append_position = static_cast<int32_t>(end);
  if (kf->writable) take_stale_words(*kf, end);
  return kf;
}

int close_keyed_file(KeyedFile* kf) {
  if (kf == nullptr) {
    kf_last_error = KF_ERR_OTHER;
    return KF_ERR_OTHER;
  }
  // A handle that a failed growth left without a descriptor has nothing to
  // write: it is only released.
  if (kf->writable && kf->descriptor >= 0) {
    // Words 4 to 32; the signature is not rewritten.
    // A seek that misses would put the words elsewhere: nothing is written.
    const HeaderImage header = header_image(*kf, 0);
    if (!seek_exact(kf->descriptor, HDR_KEY_TYPE) ||
        !write_all(kf->descriptor, header.data() + HDR_KEY_TYPE, HDR_ROOT_OFFSET - HDR_KEY_TYPE) ||
        write_root_pair(*kf) != 1) {
      kf_last_error = KF_ERR_OTHER;
      return KF_ERR_OTHER;
    }
  }
  discard(kf);
  return 1;
}

void KeyedFileCloser::operator()(KeyedFile* kf) const {
  if (kf != nullptr && close_keyed_file(kf) != 1) discard(kf);
}

}  // namespace keyfile
