/*
 * Walks the B-tree of a keyed file to find an equal key, the greatest key or the smallest key
 * above a given one. The logic is written once, as templates over an Ops type that supplies slot,
 * compare and cursor, and thin string and integer functions instantiate it. search_node picks a
 * position within one node, which the descents use both as key index and to choose the child to
 * follow. find_greater rules out keys at or above the greatest one, descends, verifies the answer
 * and then moves the handle's cursor, from which advance_cursor takes the next scan step.
 */
#include "keyfile/search.h"

#include "keyfile/errors.h"
#include "keyfile/key_ops.h"
#include "keyfile/node_io.h"

namespace keyfile {
namespace {

template <class Ops>
int search_node(const KeyedFile& kf, const typename Ops::Key& key, const BtreeNode& node, int n) {
  if (n < 1) return 0;
  // The clamp keeps slot reads within MAX_KEYS even when the count passed in is larger.
  if (n > MAX_KEYS) n = MAX_KEYS;
  const auto k = [&](int i) { return Ops::slot(kf, node, i); };
  if (Ops::compare(key, k(0)) <= 0) return 0;
  if (Ops::compare(key, k(n - 1)) > 0) return n;
  // From here the key is above slot lo and not above slot hi, and each halving keeps that, so hi
  // ends as the answer. With slots 10, 20, 30, 40 and key 25, mid 1 moves lo to 1, mid 2 moves hi
  // to 2, and 2 is returned.
  int lo = 0;
  int hi = n - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (Ops::compare(key, k(mid)) > 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

template <class Ops>
int find_equal(KeyedFile& kf, const typename Ops::Key& key, SearchResult<typename Ops::Key>& result) {
  int32_t offset = kf.root_offset;
  for (int depth = 0; offset != NO_OFFSET; ++depth) {
    BtreeNode node;
    if (read_tree_node(kf, offset, depth, node) != 1) return KF_ERR_OTHER;
    const int i = search_node<Ops>(kf, key, node, node.key_count);
    if (i < node.key_count && Ops::compare(Ops::slot(kf, node, i), key) == 0) {
      result.record_offset = node.record_offsets[i];
      result.node_offset = offset;
      result.index = i;
      return 1;
    }
    if (node.is_leaf()) break;
    // Child i holds the keys between key i - 1 and key i, so the position of the first key not
    // less is also the way down.
    offset = node.child_offsets[i];
  }
  kf.error = KF_ERR_NOT_FOUND;
  return 0;
}

template <class Ops>
int find_max(KeyedFile& kf, typename Ops::Key& key) {
  int32_t offset = kf.root_offset;
  for (int depth = 0;; ++depth) {
    BtreeNode node;
    if (offset == NO_OFFSET || read_tree_node(kf, offset, depth, node) != 1) return KF_ERR_OTHER;
    const int32_t last_child = node.child_offsets[node.key_count];
    if (node.is_leaf() || last_child == NO_OFFSET) {
      key = Ops::slot(kf, node, node.key_count - 1);
      return 1;
    }
    offset = last_child;
  }
}

template <class Ops>
int descend_greater(KeyedFile& kf, const typename Ops::Key& key, int& index, int32_t& node_offset,
                    int depth) {
  BtreeNode node;
  if (read_tree_node(kf, node_offset, depth, node) != 1) return KF_ERR_OTHER;
  const int count = node.key_count;
  const auto k = [&](int j) { return Ops::slot(kf, node, j); };
  const int i = search_node<Ops>(kf, key, node, count);
  const bool below_first = Ops::compare(key, k(0)) < 0;
  const bool equals_i = i < count && Ops::compare(k(i), key) == 0;

  if (node.is_leaf()) {
    if (below_first) {
      index = 0;
      return 1;
    }
    // With leaf keys 10, 20, 30, key 15 gives index 1 and key 20 gives index 2. Key 30 gives 2 as
    // the return code, because a greater key can then only sit in an ancestor.
    if (i == count || (i == count - 1 && equals_i)) return 2;
    index = equals_i ? i + 1 : i;
    return 1;
  }

  const int child = i == count ? count : below_first ? 0 : equals_i ? i + 1 : i;
  int sub_index = 0;
  int32_t sub_offset = node.child_offsets[child];
  const int r = descend_greater<Ops>(kf, key, sub_index, sub_offset, depth + 1);
  if (r == 1) {
    index = sub_index;
    node_offset = sub_offset;
    return 1;
  }
  if (r != 2) return KF_ERR_OTHER;
  // The child had no greater key, so the answer is the key right after that child; when the key is
  // above this whole node, 2 passes the question up.
  if (below_first) {
    index = 0;
    return 1;
  }
  if (Ops::compare(key, k(count - 1)) > 0) return 2;
  index = i;
  return 1;
}

template <class Ops>
int find_greater(KeyedFile& kf, const typename Ops::Key& key,
                 SearchResult<typename Ops::Key>& result) {
  const auto none = [&] {
    kf.error = KF_ERR_OTHER;
    return KF_ERR_OTHER;
  };
  typename Ops::Key greatest{};
  if (find_max<Ops>(kf, greatest) != 1) return none();
  if (Ops::compare(key, greatest) >= 0) return none();
  int index = 0;
  int32_t offset = kf.root_offset;
  if (descend_greater<Ops>(kf, key, index, offset, 0) != 1) return none();
  BtreeNode node;
  if (read_node(offset, node, kf) != 1) return none();
  // In a sound tree the answer is a key of the node and greater than the key;
  // insisting on it keeps a scan of a disordered file moving forward.
  if (index < 0 || index >= node.key_count) return none();
  const auto found = Ops::slot(kf, node, index);
  if (Ops::compare(found, key) <= 0) return none();
  result.record_offset = node.record_offsets[index];
  result.key = found;
  result.node_offset = offset;
  result.index = index;
  // The cursor moves only once every check has passed, so a failed search leaves a scan where it
  // stood.
  Ops::cursor(kf) = result;
  return 1;
}

template <class Ops>
int advance_cursor(KeyedFile& kf, SearchResult<typename Ops::Key>& result) {
  const typename Ops::Key from = Ops::cursor(kf).key;
  return find_greater<Ops>(kf, from, result) == 1 ? 1 : KF_ERR_OTHER;
}

}  // namespace

int search_node_str(const KeyedFile& kf, const StrKey& key, const BtreeNode& node, int n) {
  return search_node<StrKeyOps>(kf, key, node, n);
}
int search_node_int(const KeyedFile& kf, IntKey key, const BtreeNode& node, int n) {
  return search_node<IntKeyOps>(kf, key, node, n);
}
int find_equal_str(KeyedFile& kf, const StrKey& key, SearchResult<StrKey>& result) {
  return find_equal<StrKeyOps>(kf, key, result);
}
int find_equal_int(KeyedFile& kf, IntKey key, SearchResult<IntKey>& result) {
  return find_equal<IntKeyOps>(kf, key, result);
}
int find_max_str(KeyedFile& kf, StrKey& key) { return find_max<StrKeyOps>(kf, key); }
int find_max_int(KeyedFile& kf, IntKey& key) { return find_max<IntKeyOps>(kf, key); }
// node_offset goes in as the top of the subtree and comes out as the node of the key found; on 2
// or an error it is unchanged.
int descend_greater_str(KeyedFile& kf, const StrKey& key, int& index, int32_t& node_offset) {
  return descend_greater<StrKeyOps>(kf, key, index, node_offset, 0);
}
int descend_greater_int(KeyedFile& kf, IntKey key, int& index, int32_t& node_offset) {
  return descend_greater<IntKeyOps>(kf, key, index, node_offset, 0);
}
int find_greater_str(KeyedFile& kf, const StrKey& key, SearchResult<StrKey>& result) {
  return find_greater<StrKeyOps>(kf, key, result);
}
int find_greater_int(KeyedFile& kf, IntKey key, SearchResult<IntKey>& result) {
  return find_greater<IntKeyOps>(kf, key, result);
}
int advance_str_cursor(KeyedFile& kf, SearchResult<StrKey>& result) {
  return advance_cursor<StrKeyOps>(kf, result);
}
int advance_int_cursor(KeyedFile& kf, SearchResult<IntKey>& result) {
  return advance_cursor<IntKeyOps>(kf, result);
}

}  // namespace keyfile
