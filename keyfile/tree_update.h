// Inserting keys into and removing them from the B-tree, with splits,
// rotations and merges. Written once for both key families; the _str and
// _int functions are the twins. Every node change goes through write_node.
#pragma once
#include <cstdint>

#include "keyfile/handle.h"

namespace keyfile {

// A key entry for the tree insert; a split hands one up with the node to
// its right.
template <class Key>
struct KeyEntry {
  int32_t record_offset = 0;
  Key key{};
  int32_t right = NO_OFFSET;
};

// 1, or KF_ERR_OTHER (handle error KF_ERR_DUPLICATE for a key already in the
// tree).
int insert_str_key(const KeyEntry<StrKey>& entry, KeyedFile& kf);
int insert_int_key(const KeyEntry<IntKey>& entry, KeyedFile& kf);

// 1 placed; 0 the promoted entry must be placed in the parent (the node was
// split, or the offset was -1); 2 the key is present; KF_ERR_OTHER.
int insert_str_node(const KeyEntry<StrKey>& entry, int32_t node_offset, KeyEntry<StrKey>& promoted,
                    KeyedFile& kf);
int insert_int_node(const KeyEntry<IntKey>& entry, int32_t node_offset, KeyEntry<IntKey>& promoted,
                    KeyedFile& kf);

// Removes the key (the caller's bytes, as for a read) from the tree. 1, or
// KF_ERR_OTHER (handle error KF_ERR_NOT_FOUND when the key is absent).
int remove_key(const void* key, KeyedFile& kf);

// 1 removed and the node keeps its minimum; 0 removed and the node is below
// it; 2 the key is absent; KF_ERR_OTHER.
int remove_str_node(const StrKey& key, int32_t node_offset, KeyedFile& kf);
int remove_int_node(IntKey key, int32_t node_offset, KeyedFile& kf);

}  // namespace keyfile
