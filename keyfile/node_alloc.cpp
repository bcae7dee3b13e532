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

// Every link of the free list names a slot in use other than the root, and
// the list ends within as many links as there are slots in use.
int check_free_list(KeyedFile& kf) {
  const int32_t used = (kf.next_unused_node - NODE_AREA_START) / NODE_SIZE;
  int32_t n = 0;
  for (int32_t at = kf.free_list_head; at != NO_OFFSET; ++n) {
    if (n >= used || !slot_in_use(kf, at) || at == kf.root_offset) return refuse(kf);
    BtreeNode node;
    if (read_node(at, node, kf) != 1) return KF_ERR_OTHER;
    at = node.child_offsets[0];
  }
  kf.free_list_checked = true;
  return 1;
}

bool handed_out_in_this_change(const KeyedFile& kf, int32_t slot) {
  if (kf.undo == nullptr) return false;
  const auto& given = kf.undo->handed_out;
  return std::find(given.begin(), given.end(), slot) != given.end();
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
  if (!kf.free_list_checked && check_free_list(kf) != 1) return KF_ERR_OTHER;
  const int32_t slot = kf.free_list_head;
  if (!slot_in_use(kf, slot) || slot == kf.root_offset || handed_out_in_this_change(kf, slot)) {
    return refuse(kf);
  }
  BtreeNode node;
  if (read_node(slot, node, kf) != 1) return KF_ERR_OTHER;
  kf.free_list_head = node.child_offsets[0];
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
