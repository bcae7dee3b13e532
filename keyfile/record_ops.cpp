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
#include "keyfile/undo_log.h"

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

// Prefix (flag 0, length) and bytes at the offset: 0, or the cause.
int32_t write_record(KeyedFile& kf, int64_t offset, const void* record, int32_t length) {
  unsigned char prefix[RECORD_PREFIX_SIZE];
  put_le32(prefix, 0);
  put_le32(prefix + 4, length);
  if (const int32_t cause = write_logged(kf, offset, prefix, RECORD_PREFIX_SIZE)) return cause;
  return write_logged(kf, offset + RECORD_PREFIX_SIZE, record, length);
}

int32_t write_word_at(KeyedFile& kf, int64_t offset, int32_t value) {
  unsigned char word[4];
  put_le32(word, value);
  return write_logged(kf, offset, word, 4);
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

  if (kf.record_count >= kf.capacity) {
    // A duplicate is refused before the file is grown for it.
    int32_t found_record = 0, found_node = 0, found_index = 0;
    const int found = find_key(kf, key, found_record, found_node, found_index);
    if (found == 1) return set_last(KF_ERR_DUPLICATE);
    if (found != 0) return set_last(kf.error);
    // Growth must raise the capacity above the count, or the tree could
    // outgrow its node area.
    if (static_cast<int64_t>(kf.capacity) + kf.growth <= kf.record_count) return set_last(KF_ERR_OTHER);
    if (grow_keyed_file(kf) != 1) return set_last(KF_ERR_OTHER);
  }

  ChangeScope change(kf);
  kf.error = 0;
  // Records go behind the node area, never into it.
  const int32_t offset = kf.append_position;
  if (offset < kf.node_area_end || static_cast<int64_t>(offset) + RECORD_PREFIX_SIZE + length > INT32_MAX) {
    return set_last(KF_ERR_OTHER);
  }
  if (write_record(kf, offset, record, length) != 0) return set_last(KF_ERR_WRITE);
  kf.append_position = offset + RECORD_PREFIX_SIZE + length;

  // One descent: a duplicate, a node area without room or a failed step
  // puts back what was written.
  if (insert_entry(kf, offset, key) != 1) return set_last(kf.error != 0 ? kf.error : KF_ERR_OTHER);
  ++kf.record_count;
  if (const int32_t cause = write_word_at(kf, kf.record_count_pos, kf.record_count)) return set_last(cause);
  change.commit();
  return 1;
}

int delete_keyed_record(KeyedFile& kf, const void* key) {
  if (!kf.writable) return set_last(KF_ERR_READ_ONLY);
  if (kf.key_type != KEY_STRING && !int_keys(kf)) return set_last(KF_ERR_OTHER);
  if (kf.descriptor < 0 || key == nullptr) return set_last(KF_ERR_OTHER);
  ChangeScope change(kf);
  kf.error = 0;
  int32_t record_offset = 0, node_offset = 0, index = 0;
  const int found = find_key(kf, key, record_offset, node_offset, index);
  if (found == KF_ERR_OTHER) return set_last(kf.error);
  int32_t deleted = 1;
  if (found == 1) {
    if (record_offset < kf.node_area_end) return set_last(KF_ERR_READ);
    if (!seek_exact(kf.descriptor, record_offset)) return set_last(KF_ERR_SEEK);
    if (!read_word(kf.descriptor, deleted)) return set_last(KF_ERR_READ);
  }
  // The key leaves the tree before its record is flagged: a process killed
  // between the two leaves an unreferenced record, never a key on a deleted one.
  if (remove_key(key, kf) != 1) return set_last(kf.error != 0 ? kf.error : KF_ERR_OTHER);
  if (deleted == 0) {
    if (const int32_t cause = write_word_at(kf, record_offset, 1)) return set_last(cause);
  }
  // A count that a damaged header gave below 1 does not run under 0.
  kf.record_count = kf.record_count > 0 ? kf.record_count - 1 : 0;
  if (const int32_t cause = write_word_at(kf, kf.record_count_pos, kf.record_count)) return set_last(cause);
  change.commit();
  return 1;
}

int update_keyed_record(KeyedFile& kf, const void* record, int32_t length) {
  if (!kf.writable) return other(KF_ERR_READ_ONLY);
  if (kf.key_type != KEY_STRING && !int_keys(kf)) return other(KF_ERR_OTHER);
  if (kf.descriptor < 0) return other(KF_ERR_OTHER);
  if (!record_holds_key(kf, record, length)) return other(KF_ERR_RECORD_LEN);
  ChangeScope change(kf);
  kf.error = 0;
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
  if (!read_word(fd, deleted) || !read_word(fd, stored) || stored < 0) return other(KF_ERR_READ);
  if (deleted != 0) return other(KF_ERR_OTHER);
  const int64_t end = seek_fd(fd, 0, OS_SEEK_END);
  if (end < 0 || end > INT32_MAX) return other(KF_ERR_SEEK);
  kf.append_position = static_cast<int32_t>(end);

  if (stored >= length) {
    // In place only over a record that lies wholly in the file: a length
    // word that says more than the file holds is damage, not room.
    if (static_cast<int64_t>(record_offset) + RECORD_PREFIX_SIZE + stored > end) return other(KF_ERR_OTHER);
    if (const int32_t cause = write_record(kf, record_offset, record, length)) return other(cause);
    change.commit();
    return 1;
  }
  // A longer record: the new copy first, then the key's entry pointed at it,
  // and only then the old copy flagged deleted. Until the node is written the
  // old record stays live and found.
  const int32_t fresh = kf.append_position;
  if (static_cast<int64_t>(fresh) + RECORD_PREFIX_SIZE + length > INT32_MAX) return other(KF_ERR_OTHER);
  if (const int32_t cause = write_record(kf, fresh, record, length)) return other(cause);
  kf.append_position = fresh + RECORD_PREFIX_SIZE + length;
  node.record_offsets[index] = fresh;
  if (write_node(node_offset, node, kf) != 1) return other(kf.error);
  if (const int32_t cause = write_word_at(kf, record_offset, 1)) return other(cause);
  change.commit();
  return 1;
}

}  // namespace keyfile
