// Growth of a keyed file whose record count has reached its capacity: the
// capacity rises by the growth figure, the node area by the slots that asks
// for, and the record area moves behind it, through one whole copy made
// beside the file (same directory, so same volume) that then replaces it by a
// rename.
#pragma once
#include <cstdint>

#include "keyfile/handle.h"

namespace keyfile {

// 1 after the file was grown and reopened under the handle (new descriptor,
// capacity, end of node area, append position, cached root); KF_ERR_OTHER
// otherwise. A failure at any point leaves the file byte for byte as it was
// (or, once the rename is done, the whole grown file), and no copy behind; the
// handle then holds what it held. Only when the file cannot be reopened after
// the replace is the handle left unusable (descriptor -1: reads and changes
// are refused, close releases it). A failed replace shows no box: the
// library reports it by the result alone.
int grow_keyed_file(KeyedFile& kf);

// Adds the distance to every record offset in the subtree of node_offset,
// children before their node, writing each node back through the handle.
// 1 after an inner node, 2 after a leaf; KF_ERR_OTHER when a node cannot be
// read or written, or is no node slot of the area in use (outside it, off the
// slot grid, or reached twice).
int shift_record_offsets(int32_t node_offset, KeyedFile& kf, int32_t distance);

}  // namespace keyfile
