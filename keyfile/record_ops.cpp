#include "keyfile/record_ops.h"

#include "keyfile/errors.h"
#include "keyfile/file_io.h"
#include "keyfile/growth.h"
#include "keyfile/keys.h"
#include "keyfile/node_alloc.h"
#include "keyfile/node_io.h"
#include "keyfile/os_layer.h"
#include "keyfile/search.h"
#include "keyfile/tree_update.h"

namespace keyfile {
namespace {

int set_last(int32_t code) {
  kf_last_error = code;
  return code;
}

// Fails with the cause in kf_last_error and KF_ERR_OTHER returned.
int other(int32_t cause) {
  kf_last_error = cause;
  return KF_ERR_OTHER;
}

bool int_keys(const KeyedFile& kf) { return kf.key_type == KEY_INT32 || kf.key_type == KEY_INT16; }

// Bytes of the key in a record.
int32_t key_size(const KeyedFile& kf) {
  return kf.key_type == KEY_STRING ? bounded_key_length(kf) : kf.key_type == KEY_INT16 ? 2 : 4;
}

// A record that holds its key, at a key offset that a record can have.
bool record_holds_key(const KeyedFile& kf, const void* record, int32_t length) {
  return record != nullptr && length >= 0 && kf.key_offset >= 0 &&
         static_cast<int64_t>(kf.key_offset) + key_size(kf) <= length;
}

const unsigned char* key_in(const KeyedFile& kf, const void* record) {
  return static_cast<const unsigned char*>(record) + kf.key_offset;
}

// 1 found (with where), 0 absent, KF_ERR_OTHER when the tree cannot be read.
int find_key(KeyedFile& kf, const void* key_bytes, int32_t& record_offset, int32_t& node_offset,
             int32_t& index) {
  int r;
  if (kf.key_type == KEY_STRING) {
    SearchResult<StrKey> found;
    r = find_equal_str(kf, make_str_key(kf, key_bytes), found);
    record_offset = found.record_offset;
    node_offset = found.node_offset;
    index = found.index;
  } else {
    SearchResult<IntKey> found;
    r = find_equal_int(kf, make_int_key(kf, key_bytes), found);
    record_offset = found.record_offset;
    node_offset = found.node_offset;
    index = found.index;
  }
  return r;
}

// Prefix (flag 0, length) and bytes at the offset; true when all was written.
bool write_record(int fd, int64_t offset, const void* record, int32_t length) {
  return seek_exact(fd, offset) && write_word(fd, 0) && write_word(fd, length) &&
         write_all(fd, record, length);
}

int insert_entry(KeyedFile& kf, int32_t record_offset, const void* key_bytes) {
  if (kf.key_type == KEY_STRING) {
    return insert_str_key({record_offset, make_str_key(kf, key_bytes), NO_OFFSET}, kf);
  }
  return insert_int_key({record_offset, make_int_key(kf, key_bytes), NO_OFFSET}, kf);
}

}  // namespace

int insert_keyed_record(KeyedFile& kf, const void* record, int32_t length) {
  if (!kf.writable) return other(KF_ERR_READ_ONLY);
  if (kf.key_type != KEY_STRING && !int_keys(kf)) return set_last(KF_ERR_OTHER);
  if (kf.descriptor < 0) return set_last(KF_ERR_OTHER);
  if (!record_holds_key(kf, record, length)) return set_last(KF_ERR_RECORD_LEN);
  const void* key = key_in(kf, record);

  // A duplicate is refused before anything is written.
  int32_t found_record = 0, found_node = 0, found_index = 0;
  const int found = find_key(kf, key, found_record, found_node, found_index);
  if (found == 1) return set_last(KF_ERR_DUPLICATE);
  if (found != 0) return set_last(kf.error);

  if (kf.record_count >= kf.capacity) {
    // Growth must raise the capacity above the count, or the tree could
    // outgrow its node area.
    if (static_cast<int64_t>(kf.capacity) + kf.growth <= kf.record_count) return set_last(KF_ERR_OTHER);
    if (grow_keyed_file(kf) != 1) return set_last(KF_ERR_OTHER);
  }
  // Room for the slots that the insert's splits take, or nothing is written.
  int needed = 0;
  int32_t free_slots = 0;
  if (slots_for_insert(kf, key, needed) != 1) return set_last(kf.error);
  if (count_free_slots(kf, free_slots) != 1 || free_slots < needed) return set_last(KF_ERR_OTHER);

  // Records go behind the node area, never into it.
  const int32_t offset = kf.append_position;
  if (offset < kf.node_area_end) return set_last(KF_ERR_OTHER);
  if (!write_record(kf.descriptor, offset, record, length)) return set_last(KF_ERR_WRITE);
  kf.append_position = static_cast<int32_t>(seek_fd(kf.descriptor, 0, OS_SEEK_END));

  if (insert_entry(kf, offset, key) != 1) return set_last(kf.error != 0 ? kf.error : KF_ERR_OTHER);
  ++kf.record_count;
  if (!seek_exact(kf.descriptor, kf.record_count_pos) || !write_word(kf.descriptor, kf.record_count)) {
    return set_last(KF_ERR_WRITE);
  }
  return 1;
}

int delete_keyed_record(KeyedFile& kf, const void* key) {
  if (!kf.writable) return set_last(KF_ERR_READ_ONLY);
  if (kf.key_type != KEY_STRING && !int_keys(kf)) return set_last(KF_ERR_OTHER);
  if (kf.descriptor < 0 || key == nullptr) return set_last(KF_ERR_OTHER);
  int32_t record_offset = 0, node_offset = 0, index = 0;
  const int found = find_key(kf, key, record_offset, node_offset, index);
  if (found == KF_ERR_OTHER) return set_last(kf.error);
  if (found == 1) {
    if (record_offset < kf.node_area_end) return set_last(KF_ERR_READ);
    if (!seek_exact(kf.descriptor, record_offset)) return set_last(KF_ERR_SEEK);
    int32_t deleted = 0;
    if (!read_word(kf.descriptor, deleted)) return set_last(KF_ERR_READ);
    if (deleted == 0) {
      if (!seek_exact(kf.descriptor, record_offset)) return set_last(KF_ERR_SEEK);
      if (!write_word(kf.descriptor, 1)) return set_last(KF_ERR_WRITE);
    }
  }
  if (remove_key(key, kf) != 1) return set_last(kf.error != 0 ? kf.error : KF_ERR_OTHER);
  --kf.record_count;
  if (!seek_exact(kf.descriptor, kf.record_count_pos)) return set_last(KF_ERR_SEEK);
  if (!write_word(kf.descriptor, kf.record_count)) return set_last(KF_ERR_WRITE);
  return 1;
}

int update_keyed_record(KeyedFile& kf, const void* record, int32_t length) {
  if (!kf.writable) return other(KF_ERR_READ_ONLY);
  if (kf.key_type != KEY_STRING && !int_keys(kf)) return other(KF_ERR_OTHER);
  if (kf.descriptor < 0) return other(KF_ERR_OTHER);
  if (!record_holds_key(kf, record, length)) return other(KF_ERR_RECORD_LEN);
  int32_t record_offset = 0, node_offset = 0, index = 0;
  const int found = find_key(kf, key_in(kf, record), record_offset, node_offset, index);
  if (found == 0) return other(KF_ERR_NOT_FOUND);
  if (found != 1) return other(kf.error);
  if (!slot_in_use(kf, node_offset)) return other(KF_ERR_READ);
  BtreeNode node;
  if (read_node(node_offset, node, kf) != 1) return other(kf.error);

  const int fd = kf.descriptor;
  int32_t deleted = 0, stored = 0;
  if (record_offset < kf.node_area_end) return other(KF_ERR_READ);
  if (!seek_exact(fd, record_offset)) return other(KF_ERR_SEEK);
  if (!read_word(fd, deleted) || !read_word(fd, stored)) return other(KF_ERR_READ);
  if (deleted != 0) return other(KF_ERR_OTHER);
  kf.append_position = static_cast<int32_t>(seek_fd(fd, 0, OS_SEEK_END));

  if (stored >= length) {
    if (!write_record(fd, record_offset, record, length)) return other(KF_ERR_WRITE);
    return 1;
  }
  // A longer record: the new copy first, then the key's entry pointed at it,
  // and only then the old copy flagged deleted. Until the node is written the
  // old record stays live and found.
  const int32_t fresh = kf.append_position;
  if (!write_record(fd, fresh, record, length)) return other(KF_ERR_WRITE);
  kf.append_position = static_cast<int32_t>(seek_fd(fd, 0, OS_SEEK_END));
  node.record_offsets[index] = fresh;
  if (write_node(node_offset, node, kf) != 1) return other(kf.error);
  // Once the key points at the new copy the update holds; a flag that cannot
  // be written leaves only an unreferenced record behind.
  if (seek_exact(fd, record_offset)) write_word(fd, 1);
  return 1;
}

}  // namespace keyfile
