/*
 * Hands out node slots and takes them back, working from the offsets in the handle. alloc_node
 * first has count_free_slots walk the whole free list, so damage is found before anything is
 * written; it then pops the list head or, with an empty list, extends the used area by one slot.
 * free_node pushes a slot. Both list changes go to the file through write_root_pair, and when that
 * fails the handle gets its old head back.
 */
#include "keyfile/node_alloc.h"

#include "keyfile/errors.h"
#include "keyfile/file_io.h"
#include "keyfile/node_io.h"

namespace keyfile {
namespace {

int refuse(KeyedFile& kf) {
  kf.error = KF_ERR_OTHER;
  return KF_ERR_OTHER;
}

bool on_grid(int32_t offset) {
  return offset >= NODE_AREA_START && (offset - NODE_AREA_START) % NODE_SIZE == 0;
}

// The header words that bound the node area, as create and growth keep them.
bool area_sound(const KeyedFile& kf) {
  return kf.capacity >= 0 && kf.node_area_end == node_area_end_for(kf.capacity) &&
         on_grid(kf.next_unused_node) && kf.next_unused_node <= kf.node_area_end;
}

}  // namespace

bool slot_in_use(const KeyedFile& kf, int32_t offset) {
  return on_grid(offset) && offset < kf.next_unused_node && kf.next_unused_node <= kf.node_area_end;
}

int count_free_slots(KeyedFile& kf, int32_t& count) {
  if (!area_sound(kf)) return refuse(kf);
  const int32_t used = (kf.next_unused_node - NODE_AREA_START) / NODE_SIZE;
  int32_t n = 0;
  for (int32_t at = kf.free_list_head; at != NO_OFFSET; ++n) {
    // More links than slots in use: the list runs in a cycle.
    if (n >= used || !slot_in_use(kf, at) || at == kf.root_offset) return refuse(kf);
    BtreeNode node;
    if (read_node(at, node, kf) != 1) return KF_ERR_OTHER;
    at = node.child_offsets[0];
  }
  // Listed slots plus never-used ones: 2 on the list and 488 bytes left, at 244 each, give 4.
  count = n + (kf.node_area_end - kf.next_unused_node) / NODE_SIZE;
  return 1;
}

int32_t alloc_node(KeyedFile& kf) {
  int32_t available = 0;
  if (count_free_slots(kf, available) != 1 || available < 1) return refuse(kf);
  if (kf.free_list_head == NO_OFFSET) {
    const int32_t slot = kf.next_unused_node;
    // The blank node goes out before the header word moves, so a failed write leaves
    // next_unused_node where it was.
    if (write_node(slot, BtreeNode{}, kf) != 1) return KF_ERR_OTHER;
    kf.next_unused_node += NODE_SIZE;
    if (!seek_exact(kf.descriptor, kf.next_node_pos) || !write_word(kf.descriptor, kf.next_unused_node)) {
      kf.error = KF_ERR_WRITE;
      return KF_ERR_OTHER;
    }
    return slot;
  }
  const int32_t slot = kf.free_list_head;
  BtreeNode node;
  if (read_node(slot, node, kf) != 1) return KF_ERR_OTHER;
  kf.free_list_head = node.child_offsets[0];
  if (write_root_pair(kf) != 1) {
    kf.free_list_head = slot;
    return KF_ERR_OTHER;
  }
  // The slot still holds the freed node's bytes; the caller has to write the new node over them.
  return slot;
}

int free_node(int32_t node_offset, KeyedFile& kf) {
  if (!slot_in_use(kf, node_offset)) return refuse(kf);
  BtreeNode node;
  if (read_node(node_offset, node, kf) != 1) return KF_ERR_OTHER;
  // The link is written before the head names this slot; in the other order, a stop in between
  // would lose the rest of the list.
  node.child_offsets[0] = kf.free_list_head;
  if (write_node(node_offset, node, kf) != 1) return KF_ERR_OTHER;
  const int32_t old_head = kf.free_list_head;
  kf.free_list_head = node_offset;
  if (write_root_pair(kf) != 1) {
    kf.free_list_head = old_head;
    return KF_ERR_OTHER;
  }
  return 1;
}

}  // namespace keyfile
