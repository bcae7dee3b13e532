#include "keyfile/tree_update.h"

#include <utility>
#include <vector>

#include "keyfile/errors.h"
#include "keyfile/file_io.h"
#include "keyfile/key_ops.h"
#include "keyfile/node_alloc.h"
#include "keyfile/node_io.h"
#include "keyfile/search.h"
#include "keyfile/undo_log.h"

namespace keyfile {
namespace {

// The overloads let the templates search by either key type. The index is that of the key or, if
// absent, of the child to descend into, so it can equal key_count.
int search_in(const KeyedFile& kf, const StrKey& key, const BtreeNode& node) {
  return search_node_str(kf, key, node, node.key_count);
}
int search_in(const KeyedFile& kf, IntKey key, const BtreeNode& node) {
  return search_node_int(kf, key, node, node.key_count);
}

int damaged(KeyedFile& kf) {
  kf.error = KF_ERR_READ;
  return KF_ERR_OTHER;
}

// A node of the tree that a change may write back: also a slot in use, so
// that no change writes outside the node area.
int read_node_to_change(KeyedFile& kf, int32_t offset, int depth, BtreeNode& node) {
  if (!slot_in_use(kf, offset)) return damaged(kf);
  return read_tree_node(kf, offset, depth, node);
}

// Opens a place at index i: keys and record offsets from i on move one up,
// children from i + 1 on move one up.
void open_at(BtreeNode& n, int i) {
  // Needs a free place (key_count below MAX_KEYS). Key i and child i + 1 keep their old values
  // until the caller fills them.
  for (int j = n.key_count; j > i; --j) {
    n.key_slots[j] = n.key_slots[j - 1];
    n.record_offsets[j] = n.record_offsets[j - 1];
  }
  for (int j = n.key_count + 1; j > i + 1; --j) n.child_offsets[j] = n.child_offsets[j - 1];
  ++n.key_count;
}

// Removes key i and child i + 1 (the later ones move down).
void erase_at(BtreeNode& n, int i) {
  for (int j = i; j + 1 < n.key_count; ++j) {
    n.key_slots[j] = n.key_slots[j + 1];
    n.record_offsets[j] = n.record_offsets[j + 1];
  }
  for (int j = i + 1; j < n.key_count; ++j) n.child_offsets[j] = n.child_offsets[j + 1];
  --n.key_count;
  n.key_slots[n.key_count] = KeySlot{};
  n.record_offsets[n.key_count] = 0;
  n.child_offsets[n.key_count + 1] = NO_OFFSET;
}

// Removes key 0 and child 0 (the later ones move down).
void erase_front(BtreeNode& n) {
  for (int j = 0; j + 1 < n.key_count; ++j) {
    n.key_slots[j] = n.key_slots[j + 1];
    n.record_offsets[j] = n.record_offsets[j + 1];
  }
  // Child 0 goes here and not child 1, because a left rotation has just handed child 0 to the left
  // sibling.
  for (int j = 0; j < n.key_count; ++j) n.child_offsets[j] = n.child_offsets[j + 1];
  --n.key_count;
  n.key_slots[n.key_count] = KeySlot{};
  n.record_offsets[n.key_count] = 0;
  n.child_offsets[n.key_count + 1] = NO_OFFSET;
}

template <class Ops>
KeySlot slot_of(const KeyedFile& kf, const typename Ops::Key& key) {
  BtreeNode n;
  Ops::store(kf, n, 0, key);
  return n.key_slots[0];
}

template <class Ops>
typename Ops::Key key_of(const KeyedFile& kf, const KeySlot& slot) {
  BtreeNode n;
  n.key_slots[0] = slot;
  return Ops::slot(kf, n, 0);
}

// The left halves of split nodes, lowest first. They are written only after
// the node above holds the promoted key and the new right node, and from the
// top down, so that a process killed between two writes leaves every key it
// had reached still in the tree (a stale left half only repeats keys).
using ShrunkNodes = std::vector<std::pair<int32_t, BtreeNode>>;

int write_shrunk(KeyedFile& kf, const ShrunkNodes& shrunk) {
  for (auto it = shrunk.rbegin(); it != shrunk.rend(); ++it) {
    if (write_node(it->first, it->second, kf) != 1) return KF_ERR_OTHER;
  }
  return 1;
}

template <class Ops>
int insert_node(const KeyEntry<typename Ops::Key>& entry, int32_t offset,
                KeyEntry<typename Ops::Key>& promoted, KeyedFile& kf, int depth, ShrunkNodes& shrunk) {
  if (offset == NO_OFFSET) {
    promoted = entry;
    promoted.right = NO_OFFSET;
    return 0;
  }
  BtreeNode node;
  if (read_node_to_change(kf, offset, depth, node) != 1) return KF_ERR_OTHER;
  const int count = node.key_count;
  const int i = search_in(kf, entry.key, node);
  if (i < count && Ops::compare(Ops::slot(kf, node, i), entry.key) == 0) return 2;

  KeyEntry<typename Ops::Key> up;
  const int32_t child = node.is_leaf() ? NO_OFFSET : node.child_offsets[i];
  const int r = insert_node<Ops>(entry, child, up, kf, depth + 1, shrunk);
  if (r != 0) return r;

  const KeySlot up_slot = slot_of<Ops>(kf, up.key);
  if (count < MAX_KEYS) {
    open_at(node, i);
    node.key_slots[i] = up_slot;
    node.record_offsets[i] = up.record_offset;
    node.child_offsets[i + 1] = up.right;
    return write_node(offset, node, kf) == 1 ? 1 : KF_ERR_OTHER;
  }

  // Split: the four keys and the promoted one as keys 0 to 4, children 0 to 5.
  const int32_t fresh = alloc_node(kf);
  if (fresh < 0) return KF_ERR_OTHER;
  KeySlot slots[MAX_KEYS + 1];
  int32_t records[MAX_KEYS + 1];
  int32_t children[MAX_CHILDREN + 1];
  for (int j = 0, k = 0; j <= MAX_KEYS; ++j) {
    if (j == i) {
      slots[j] = up_slot;
      records[j] = up.record_offset;
    } else {
      slots[j] = node.key_slots[k];
      records[j] = node.record_offsets[k];
      ++k;
    }
  }
  for (int j = 0, k = 0; j <= MAX_CHILDREN; ++j) {
    children[j] = j == i + 1 ? up.right : node.child_offsets[k++];
  }
  BtreeNode left;
  BtreeNode right;
  left.key_count = right.key_count = 2;
  for (int j = 0; j < 2; ++j) {
    left.key_slots[j] = slots[j];
    left.record_offsets[j] = records[j];
    right.key_slots[j] = slots[3 + j];
    right.record_offsets[j] = records[3 + j];
  }
  for (int j = 0; j < 3; ++j) {
    left.child_offsets[j] = children[j];
    right.child_offsets[j] = children[3 + j];
  }
  promoted.record_offset = records[2];
  promoted.key = key_of<Ops>(kf, slots[2]);
  promoted.right = fresh;
  if (write_node(fresh, right, kf) != 1) return KF_ERR_OTHER;
  shrunk.emplace_back(offset, left);
  return 0;
}

template <class Ops>
int insert_key(const KeyEntry<typename Ops::Key>& entry, KeyedFile& kf) {
  KeyEntry<typename Ops::Key> up;
  ShrunkNodes shrunk;
  const int r = insert_node<Ops>(entry, kf.root_offset, up, kf, 0, shrunk);
  if (r == 2) kf.error = KF_ERR_DUPLICATE;
  if (r == 1) return write_shrunk(kf, shrunk);
  if (r != 0) return KF_ERR_OTHER;

  // The root was split, or the tree was empty: a new root above.
  const int32_t slot = alloc_node(kf);
  if (slot < 0) return KF_ERR_OTHER;
  BtreeNode root;
  root.key_count = 1;
  root.record_offsets[0] = up.record_offset;
  Ops::store(kf, root, 0, up.key);
  root.child_offsets[0] = kf.root_offset;
  root.child_offsets[1] = up.right;
  const int32_t old_root = kf.root_offset;
  const BtreeNode old_cache = kf.cached_root;
  kf.root_offset = slot;
  unsigned char word[4];
  put_le32(word, slot);
  int32_t cause = 0;
  if (write_node(slot, root, kf) != 1) {
    cause = kf.error;
  } else {
    cause = write_logged(kf, kf.root_pair_pos, word, 4);
  }
  if (cause != 0) {
    kf.error = cause;
    kf.root_offset = old_root;
    kf.cached_root = old_cache;
    return KF_ERR_OTHER;
  }
  return write_shrunk(kf, shrunk);
}

template <class Ops>
int remove_node(const typename Ops::Key& key, int32_t offset, KeyedFile& kf, int depth) {
  if (offset == NO_OFFSET) return 2;
  BtreeNode node;
  if (read_node_to_change(kf, offset, depth, node) != 1) return KF_ERR_OTHER;
  const int min = offset == kf.root_offset ? 1 : 2;
  const int count = node.key_count;
  const int i = search_in(kf, key, node);
  const bool found = i < count && Ops::compare(Ops::slot(kf, node, i), key) == 0;

  if (node.is_leaf()) {
    if (!found) return 2;
    erase_at(node, i);
    if (write_node(offset, node, kf) != 1) return KF_ERR_OTHER;
    return node.key_count >= min ? 1 : 0;
  }

  if (found) {
    // The predecessor takes the key's place; the key moves to the end of
    // the predecessor's leaf, where it is removed below.
    int32_t at = node.child_offsets[i];
    BtreeNode leaf;
    for (int d = depth + 1;; ++d) {
      if (read_node_to_change(kf, at, d, leaf) != 1) return KF_ERR_OTHER;
      if (leaf.is_leaf()) break;
      at = leaf.child_offsets[leaf.key_count];
    }
    const int last = leaf.key_count - 1;
    node.key_slots[i] = leaf.key_slots[last];
    node.record_offsets[i] = leaf.record_offsets[last];
    Ops::store(kf, leaf, last, key);
    if (write_node(offset, node, kf) != 1 || write_node(at, leaf, kf) != 1) return KF_ERR_OTHER;
  }

  const int32_t child_offset = node.child_offsets[i];
  const int r = remove_node<Ops>(key, child_offset, kf, depth + 1);
  if (r != 0) return r;

  // Child i is below its minimum: borrow from or merge with a sibling, the
  // right one whenever there is one. The node that gains keys is written
  // first, then this node, then the one that loses them (a merged-away node
  // goes to the free list last), so that a process killed between two writes
  // leaves every key in the tree (some twice) and at worst a slot unlisted.
  BtreeNode child;
  if (read_node_to_change(kf, child_offset, depth + 1, child) != 1) return KF_ERR_OTHER;
  const bool use_left = i == count;
  const int sep = use_left ? i - 1 : i;
  const int32_t sibling_offset = node.child_offsets[use_left ? i - 1 : i + 1];
  BtreeNode sibling;
  if (read_node_to_change(kf, sibling_offset, depth + 1, sibling) != 1) return KF_ERR_OTHER;

  if (sibling.key_count >= 3) {
    if (use_left) {  // rotate right
      open_at(child, 0);
      child.child_offsets[1] = child.child_offsets[0];
      child.key_slots[0] = node.key_slots[sep];
      child.record_offsets[0] = node.record_offsets[sep];
      child.child_offsets[0] = sibling.child_offsets[sibling.key_count];
      const int last = sibling.key_count - 1;
      node.key_slots[sep] = sibling.key_slots[last];
      node.record_offsets[sep] = sibling.record_offsets[last];
      sibling.child_offsets[sibling.key_count] = NO_OFFSET;
      sibling.key_slots[last] = KeySlot{};
      sibling.record_offsets[last] = 0;
      --sibling.key_count;
      if (write_node(child_offset, child, kf) != 1 || write_node(offset, node, kf) != 1 ||
          write_node(sibling_offset, sibling, kf) != 1) {
        return KF_ERR_OTHER;
      }
    } else {  // rotate left
      const int at = child.key_count;
      child.key_slots[at] = node.key_slots[sep];
      child.record_offsets[at] = node.record_offsets[sep];
      child.child_offsets[at + 1] = sibling.child_offsets[0];
      ++child.key_count;
      node.key_slots[sep] = sibling.key_slots[0];
      node.record_offsets[sep] = sibling.record_offsets[0];
      erase_front(sibling);
      if (write_node(child_offset, child, kf) != 1 || write_node(offset, node, kf) != 1 ||
          write_node(sibling_offset, sibling, kf) != 1) {
        return KF_ERR_OTHER;
      }
    }
    return 1;
  }

  // Merge the pair into its left node; the right one goes to the free list.
  BtreeNode& left = use_left ? sibling : child;
  const BtreeNode& right = use_left ? child : sibling;
  const int32_t left_offset = use_left ? sibling_offset : child_offset;
  const int32_t right_offset = use_left ? child_offset : sibling_offset;
  if (left.key_count + 1 + right.key_count > MAX_KEYS) return damaged(kf);
  const int base = left.key_count;
  left.key_slots[base] = node.key_slots[sep];
  left.record_offsets[base] = node.record_offsets[sep];
  for (int j = 0; j < right.key_count; ++j) {
    left.key_slots[base + 1 + j] = right.key_slots[j];
    left.record_offsets[base + 1 + j] = right.record_offsets[j];
  }
  for (int j = 0; j <= right.key_count; ++j) left.child_offsets[base + 1 + j] = right.child_offsets[j];
  left.key_count = base + 1 + right.key_count;
  erase_at(node, sep);
  if (write_node(left_offset, left, kf) != 1 || write_node(offset, node, kf) != 1 ||
      free_node(right_offset, kf) != 1) {
    return KF_ERR_OTHER;
  }
  return node.key_count >= min ? 1 : 0;
}

template <class Ops>
int remove_from_root(const typename Ops::Key& key, KeyedFile& kf) {
  const int r = remove_node<Ops>(key, kf.root_offset, kf, 0);
  if (r == 2) kf.error = KF_ERR_NOT_FOUND;
  if (r != 0) return r == 1 ? 1 : KF_ERR_OTHER;

  // The root holds no key any more: its child 0 (if any) becomes the root.
  const int32_t old_root = kf.root_offset;
  const BtreeNode old_cache = kf.cached_root;
  const int32_t new_root = old_cache.is_leaf() ? NO_OFFSET : old_cache.child_offsets[0];
  BtreeNode fresh;
  if (new_root != NO_OFFSET && read_node_to_change(kf, new_root, 1, fresh) != 1) return KF_ERR_OTHER;
  kf.root_offset = new_root;
  if (new_root != NO_OFFSET) kf.cached_root = fresh;
  // The new root offset first, then the old root onto the free list.
  if (write_root_pair(kf) != 1 || free_node(old_root, kf) != 1) {
    kf.root_offset = old_root;
    kf.cached_root = old_cache;
    return KF_ERR_OTHER;
  }
  return 1;
}

}  // namespace

int insert_str_key(const KeyEntry<StrKey>& entry, KeyedFile& kf) {
  return insert_key<StrKeyOps>(entry, kf);
}
int insert_int_key(const KeyEntry<IntKey>& entry, KeyedFile& kf) {
  return insert_key<IntKeyOps>(entry, kf);
}
int insert_str_node(const KeyEntry<StrKey>& entry, int32_t node_offset, KeyEntry<StrKey>& promoted,
                    KeyedFile& kf) {
  ShrunkNodes shrunk;
  const int r = insert_node<StrKeyOps>(entry, node_offset, promoted, kf, 0, shrunk);
  return r == KF_ERR_OTHER ? r : write_shrunk(kf, shrunk) == 1 ? r : KF_ERR_OTHER;
}
int insert_int_node(const KeyEntry<IntKey>& entry, int32_t node_offset, KeyEntry<IntKey>& promoted,
                    KeyedFile& kf) {
  ShrunkNodes shrunk;
  const int r = insert_node<IntKeyOps>(entry, node_offset, promoted, kf, 0, shrunk);
  return r == KF_ERR_OTHER ? r : write_shrunk(kf, shrunk) == 1 ? r : KF_ERR_OTHER;
}
int remove_str_node(const StrKey& key, int32_t node_offset, KeyedFile& kf) {
  return remove_node<StrKeyOps>(key, node_offset, kf, 0);
}
int remove_int_node(IntKey key, int32_t node_offset, KeyedFile& kf) {
  return remove_node<IntKeyOps>(key, node_offset, kf, 0);
}

int remove_key(const void* key, KeyedFile& kf) {
  if (kf.key_type == KEY_STRING) return remove_from_root<StrKeyOps>(make_str_key(kf, key), kf);
  if (kf.key_type == KEY_INT32 || kf.key_type == KEY_INT16) {
    return remove_from_root<IntKeyOps>(make_int_key(kf, key), kf);
  }
  kf.error = KF_ERR_OTHER;
  return KF_ERR_OTHER;
}

}  // namespace keyfile
