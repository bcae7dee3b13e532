// The two key families behind one interface, so that the tree routines are
// written once and instantiated for string and integer keys.
#pragma once
#include <algorithm>

#include "keyfile/keys.h"

namespace keyfile {

struct StrKeyOps {
  using Key = StrKey;
  static Key slot(const KeyedFile& kf, const BtreeNode& n, int i) { return slot_str_key(kf, n, i); }
  static int compare(const Key& a, const Key& b) { return compare_str_keys(a, b); }
  static ScanCursor<Key>& cursor(KeyedFile& kf) { return kf.str_cursor; }
  // Key-length bytes and NULs to the end of the slot.
  static void store(const KeyedFile& kf, BtreeNode& n, int i, const Key& k) {
    auto& slot = n.key_slots[i];
    slot.fill(0);
    std::copy_n(k.bytes.begin(), bounded_key_length(kf), slot.begin());
  }
};

struct IntKeyOps {
  using Key = IntKey;
  static Key slot(const KeyedFile&, const BtreeNode& n, int i) { return slot_int_key(n, i); }
  static int compare(Key a, Key b) { return compare_int_keys(a, b); }
  static ScanCursor<Key>& cursor(KeyedFile& kf) { return kf.int_cursor; }
  // The int32, little-endian, in the slot's first four bytes.
  static void store(const KeyedFile&, BtreeNode& n, int i, Key k) {
    auto& slot = n.key_slots[i];
    slot.fill(0);
    put_le32(slot.data(), k);
  }
};

}  // namespace keyfile
