// Growth of a keyed file whose record count has reached its capacity: the
// capacity rises by the growth figure, the node area by the slots that asks
// for, and the record area moves behind it, through a whole copy in the
// temporary directory that then replaces the file.
#pragma once
#include <cstdint>

#include "keyfile/handle.h"

namespace keyfile {

// 1 after the file was grown and reopened under the handle (new descriptor,
// capacity, end of node area, append position, cached root); KF_ERR_OTHER
// otherwise. Every failure before the copy replaces the file leaves the file
// byte for byte and the handle as they were, and no copy behind. When the
// replace or the reopen fails, the handle is left unusable (descriptor -1:
// reads and changes are refused, close releases it); a copy that may be the
// only whole one is kept, and the error box names it.
int grow_keyed_file(KeyedFile& kf);

// Adds the distance to every record offset in the subtree of node_offset,
// children before their node, writing each node back through the handle.
// 1 after an inner node, 2 after a leaf; KF_ERR_OTHER when a node cannot be
// read or written, or is no node slot of the area in use (outside it, off the
// slot grid, or reached twice).
int shift_record_offsets(int32_t node_offset, KeyedFile& kf, int32_t distance);

}  // namespace keyfile
