/*
 * Turns record and slot bytes into string or integer keys, orders them and resets the scan cursor.
 * String keys from records and from slots pass through one copying routine, so they compare in the
 * same form. The handle's key type and length steer this and must be set first.
 */
#include "keyfile/keys.h"

#include <algorithm>
#include <cstring>

namespace keyfile {

// A damaged length of 60 becomes 50, which leaves the key's 51st byte as its NUL.
int32_t bounded_key_length(const KeyedFile& kf) {
  return std::clamp(kf.key_length, int32_t{0}, MAX_KEY_LEN);
}

StrKey make_str_key(const KeyedFile& kf, const void* bytes) {
  StrKey key;
  std::memcpy(key.bytes.data(), bytes, static_cast<std::size_t>(bounded_key_length(kf)));
  return key;
}

IntKey make_int_key(const KeyedFile& kf, const void* bytes) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  // Bytes FF FF give 65535, not -1.
  if (kf.key_type == KEY_INT16) return static_cast<IntKey>(p[0] | p[1] << 8);
  return get_le32(p);
}

int compare_str_keys(const StrKey& a, const StrKey& b) {
  for (std::size_t i = 0; i < a.bytes.size(); ++i) {
    // Compared unsigned, so byte 0x80 sorts after 'z'.
    const auto ca = static_cast<unsigned char>(a.bytes[i]);
    const auto cb = static_cast<unsigned char>(b.bytes[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both keys end here; bytes behind the NUL don't count.
    if (ca == 0) return 0;
  }
  return 0;
}

int compare_int_keys(IntKey a, IntKey b) { return a < b ? -1 : a > b ? 1 : 0; }

StrKey slot_str_key(const KeyedFile& kf, const BtreeNode& node, int index) {
  return make_str_key(kf, node.key_slots[index].data());
}

IntKey slot_int_key(const BtreeNode& node, int index) {
  return get_le32(node.key_slots[index].data());
}

StrKey blank_str_key(const KeyedFile& kf) {
  StrKey key;
  std::fill_n(key.bytes.begin(), bounded_key_length(kf), ' ');
  return key;
}

void reset_cursor(KeyedFile& kf) {
  if (kf.key_type == KEY_STRING) {
    kf.str_cursor.key = blank_str_key(kf);
    kf.str_cursor.node_offset = 0;
  } else if (kf.key_type == KEY_INT32 || kf.key_type == KEY_INT16) {
    kf.int_cursor.key = 0;
    kf.int_cursor.node_offset = 0;
  }
}

}  // namespace keyfile
