// The two key families behind one interface, so that the tree routines are
// written once and instantiated for string and integer keys.
#pragma once
#include "keyfile/keys.h"

namespace keyfile {

struct StrKeyOps {
  using Key = StrKey;
  static Key slot(const KeyedFile& kf, const BtreeNode& n, int i) { return slot_str_key(kf, n, i); }
  static int compare(const Key& a, const Key& b) { return compare_str_keys(a, b); }
  static ScanCursor<Key>& cursor(KeyedFile& kf) { return kf.str_cursor; }
};

struct IntKeyOps {
  using Key = IntKey;
  static Key slot(const KeyedFile&, const BtreeNode& n, int i) { return slot_int_key(n, i); }
  static int compare(Key a, Key b) { return compare_int_keys(a, b); }
  static ScanCursor<Key>& cursor(KeyedFile& kf) { return kf.int_cursor; }
};

}  // namespace keyfile
