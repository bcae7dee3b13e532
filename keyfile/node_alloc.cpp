#include "keyfile/node_alloc.h"

#include <algorithm>

#include "keyfile/errors.h"
#include "keyfile/format.h"
#include "keyfile/node_io.h"
#include "keyfile/undo_log.h"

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

bool handed_out_in_this_change(const KeyedFile& kf, int32_t slot) {
  if (kf.undo == nullptr) return false;
  const auto& given = kf.undo->handed_out;
  return std::find(given.begin(), given.end(), slot) != given.end();
}

// A free-list link that may be followed: the end, or a slot in use that is
// neither the root nor one this change has taken already.
bool usable_link(const KeyedFile& kf, int32_t slot) {
  if (slot == NO_OFFSET) return true;
  return slot_in_use(kf, slot) && slot != kf.root_offset && !handed_out_in_this_change(kf, slot);
}

void note_handed_out(KeyedFile& kf, int32_t slot) {
  if (kf.undo != nullptr) kf.undo->handed_out.push_back(slot);
}

}  // namespace

bool slot_in_use(const KeyedFile& kf, int32_t offset) {
  return on_grid(offset) && offset < kf.next_unused_node && kf.next_unused_node <= kf.node_area_end;
}

int32_t alloc_node(KeyedFile& kf) {
  if (!area_sound(kf)) return refuse(kf);
  if (kf.free_list_head == NO_OFFSET) {
    const int32_t slot = kf.next_unused_node;
    if (slot + NODE_SIZE > kf.node_area_end) return refuse(kf);
    if (write_node(slot, BtreeNode{}, kf) != 1) return KF_ERR_OTHER;
    kf.next_unused_node += NODE_SIZE;
    unsigned char word[4];
    put_le32(word, kf.next_unused_node);
    if (const int32_t cause = write_logged(kf, kf.next_node_pos, word, 4)) {
      kf.error = cause;
      return KF_ERR_OTHER;
    }
    note_handed_out(kf, slot);
    return slot;
  }
  // Only the links this allocation uses are checked, and the one behind
  // them: a link that leaves the area, names the root or a slot handed out
  // in this change, or runs back within two steps, is damage.
  const int32_t slot = kf.free_list_head;
  if (!usable_link(kf, slot) || slot == NO_OFFSET) return refuse(kf);
  BtreeNode node;
  if (read_node(slot, node, kf) != 1) return KF_ERR_OTHER;
  const int32_t next = node.child_offsets[0];
  if (next == slot || !usable_link(kf, next)) return refuse(kf);
  if (next != NO_OFFSET) {
    BtreeNode after;
    if (read_node(next, after, kf) != 1) return KF_ERR_OTHER;
    if (after.child_offsets[0] == slot || after.child_offsets[0] == next) return refuse(kf);
  }
  kf.free_list_head = next;
  if (write_root_pair(kf) != 1) {
    kf.free_list_head = slot;
    return KF_ERR_OTHER;
  }
  note_handed_out(kf, slot);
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
