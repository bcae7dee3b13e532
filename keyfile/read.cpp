/*
 * Reads one record by way of the index. read_keyed_record checks the handle, builds the key in the
 * form of the file's key type, and lets search_by_mode run the string or integer search that the
 * mode names. The search yields only a record offset; read_record then fetches the bytes from
 * there. Search failures are noted in the handle's error and copied to kf_last_error, while
 * read_record sets kf_last_error itself.
 */
#include "keyfile/read.h"

#include <string_view>

#include "keyfile/errors.h"
#include "keyfile/file_io.h"
#include "keyfile/keys.h"
#include "keyfile/search.h"

namespace keyfile {
namespace {

inline constexpr int32_t MIN_FD = 1;
inline constexpr int32_t MAX_FD = 128;

int set_last(int32_t code) {
  kf_last_error = code;
  return code;
}

enum class Mode { Equal, Greater, GreaterOrEqual, Sequential, Unknown };

Mode parse_mode(const char* text) {
  // No mode given means a sequential read.
  const std::string_view m = text != nullptr ? text : "sq";
  if (m == "eq") return Mode::Equal;
  if (m == "gt") return Mode::Greater;
  if (m == "ge") return Mode::GreaterOrEqual;
  if (m == "sq") return Mode::Sequential;
  return Mode::Unknown;
}

// The search that the mode asks for, with the twin of one key family. An
// exact match leaves the cursor where it was, for both families.
template <class Key, class FindEqual, class FindGreater, class Advance>
int search_by_mode(KeyedFile& kf, Mode mode, const Key& key, int32_t& record_offset,
                   FindEqual find_equal, FindGreater find_greater, Advance advance) {
  SearchResult<Key> result;
  int r = KF_ERR_OTHER;
  switch (mode) {
    case Mode::Equal:
      r = find_equal(kf, key, result);
      break;
    case Mode::Greater:
      r = find_greater(kf, key, result);
      break;
    case Mode::GreaterOrEqual:
      r = find_equal(kf, key, result);
      // Only a plain "not found" (0) leads on to the next greater key; an error from the first
      // search is passed back as it is.
      if (r == 0) r = find_greater(kf, key, result);
      break;
    case Mode::Sequential:
      r = advance(kf, result);
      break;
    case Mode::Unknown:
      break;
  }
  if (r == 1) record_offset = result.record_offset;
  return r;
}

// The record at the offset: one seek, then flag, length and bytes.
int read_record(KeyedFile& kf, int32_t offset, void* buffer, std::size_t buffer_size,
                int32_t& length) {
  if (offset < NODE_AREA_START) return set_last(KF_ERR_READ);
  if (!seek_exact(kf.descriptor, offset)) return set_last(KF_ERR_SEEK);
  int32_t deleted = 0;
  if (!read_word(kf.descriptor, deleted)) return set_last(KF_ERR_READ);
  // A record flagged as deleted gives the failure code but leaves kf_last_error as it was.
  if (deleted != 0) return KF_ERR_OTHER;
  int32_t n = 0;
  if (!read_word(kf.descriptor, n) || n < 0) return set_last(KF_ERR_READ);
  // Checked before any byte is moved, so a record longer than the buffer leaves the buffer
  // untouched: 104 bytes do not go into 100.
  if (static_cast<std::size_t>(n) > buffer_size) return set_last(KF_ERR_RECORD_LEN);
  if (read_up_to(kf.descriptor, buffer, n) != n) return set_last(KF_ERR_READ);
  // Set only on success; after a failure the caller's length is unchanged.
  length = n;
  return 1;
}

}  // namespace

int read_keyed_record(KeyedFile& kf, const void* key, void* buffer, std::size_t buffer_size,
                      int32_t& length, const char* mode_text) {
  const Mode mode = parse_mode(mode_text);
  if (kf.descriptor < MIN_FD || kf.descriptor > MAX_FD) return set_last(KF_ERR_BAD_FD);
  if (kf.record_count == 0) return set_last(KF_ERR_EMPTY);
  // In the other modes the key pointer is never read, so a sequential caller may pass anything.
  const bool uses_key = mode != Mode::Sequential && mode != Mode::Unknown;

  int r = KF_ERR_OTHER;
  int32_t record_offset = 0;
  if (kf.key_type == KEY_STRING) {
    const StrKey k = uses_key ? make_str_key(kf, key) : StrKey{};
    r = search_by_mode(kf, mode, k, record_offset, find_equal_str, find_greater_str,
                       advance_str_cursor);
  } else if (kf.key_type == KEY_INT32 || kf.key_type == KEY_INT16) {
    const IntKey k = uses_key ? make_int_key(kf, key) : 0;
    r = search_by_mode(kf, mode, k, record_offset, find_equal_int, find_greater_int,
                       advance_int_cursor);
  } else {
    return set_last(KF_ERR_OTHER);
  }
  // An unknown mode is answered only here, so a bad descriptor, an empty file or an unknown key
  // type is reported first.
  if (mode == Mode::Unknown) return KF_ERR_OTHER;  // kf_last_error as it was
  if (r != 1) return set_last(kf.error);
  return read_record(kf, record_offset, buffer, buffer_size, length);
}

}  // namespace keyfile
