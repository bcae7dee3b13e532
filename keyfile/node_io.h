// Node and root-pair access. The root node is served from the handle's cached
// copy; every other node is one seek and one 244-byte read or write.
#pragma once
#include <cstdint>

#include "keyfile/handle.h"

namespace keyfile {

// 1, or KF_ERR_OTHER with the handle error KF_ERR_SEEK or KF_ERR_READ (also
// for a node whose key count is outside 0 to 4 or whose offset lies in the
// header).
int read_node(int32_t offset, BtreeNode& out, KeyedFile& kf);
// 1, or KF_ERR_OTHER with the handle error KF_ERR_SEEK or KF_ERR_WRITE. A
// write to the root's offset refreshes the cached root first.
int write_node(int32_t offset, const BtreeNode& node, KeyedFile& kf);

// A node that a walk of the tree reached at the given depth: it must hold at
// least one key, and a walk deeper than any sound tree is going round a
// cycle. 1, or KF_ERR_OTHER (handle error KF_ERR_READ for either refusal).
int read_tree_node(KeyedFile& kf, int32_t offset, int depth, BtreeNode& node);

// Header words 36 and 40 (root offset, free-list head) and, when there is a
// root, the cached root. 1, or the failure code with the handle error set.
int read_root_pair(KeyedFile& kf);
int write_root_pair(KeyedFile& kf);

// Prints a node's keys (each slot's first four bytes as a signed integer) on
// standard output, for debugging.
void dump_node(int32_t offset, int32_t position, KeyedFile& kf);

}  // namespace keyfile
