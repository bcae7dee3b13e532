// Handing out and taking back node slots: the free list (a stack threaded
// through child 0 of each free node, the most recently freed first), then the
// never-used part of the node area.
#pragma once
#include <cstdint>

#include "keyfile/handle.h"

namespace keyfile {

// The offset of a slot for a new node, or KF_ERR_OTHER. A header whose end
// of node area does not match its capacity, a node area with no slot left,
// and a free-list link that leaves the area, names the root or a slot this
// change took already, or runs back within two links, are refused before
// anything is written. Only the links an allocation uses are read (and the
// one behind them), never the whole list.
int32_t alloc_node(KeyedFile& kf);

// Puts the node on the free list: the node is written first (its child 0
// then links the old head), then the root pair. 1, or KF_ERR_OTHER.
int free_node(int32_t node_offset, KeyedFile& kf);

// True when the offset is a slot of the node area in use (below the next
// never-used node, on the grid).
bool slot_in_use(const KeyedFile& kf, int32_t offset);

}  // namespace keyfile
