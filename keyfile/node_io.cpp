#include "keyfile/node_io.h"

#include <cstdio>

#include "keyfile/errors.h"
#include "keyfile/file_io.h"
#include "keyfile/undo_log.h"

namespace keyfile {
namespace {

// An offset that a node or the root pair may hold: none, or past the header.
bool plausible_node_offset(int32_t offset) {
  return offset == NO_OFFSET || offset >= NODE_AREA_START;
}

int fail(KeyedFile& kf, int32_t cause) {
  kf.error = cause;
  return KF_ERR_OTHER;
}

int read_node_from_file(int32_t offset, BtreeNode& out, KeyedFile& kf) {
  if (offset < NODE_AREA_START) return fail(kf, KF_ERR_READ);
  if (!seek_exact(kf.descriptor, offset)) return fail(kf, KF_ERR_SEEK);
  NodeImage image;
  if (read_up_to(kf.descriptor, image.data(), NODE_SIZE) != NODE_SIZE) {
    return fail(kf, KF_ERR_READ);
  }
  note_read(kf, offset, image.data(), NODE_SIZE);
  BtreeNode node = decode_node(image);
  if (node.key_count < 0 || node.key_count > MAX_KEYS) return fail(kf, KF_ERR_READ);
  out = node;
  return 1;
}

}  // namespace

int read_node(int32_t offset, BtreeNode& out, KeyedFile& kf) {
  if (offset == kf.root_offset) {
    out = kf.cached_root;
    return 1;
  }
  return read_node_from_file(offset, out, kf);
}

int read_tree_node(KeyedFile& kf, int32_t offset, int depth, BtreeNode& node) {
  if (depth >= MAX_TREE_DEPTH) return fail(kf, KF_ERR_READ);
  if (read_node(offset, node, kf) != 1) return KF_ERR_OTHER;
  if (node.key_count < 1) return fail(kf, KF_ERR_READ);
  return 1;
}

int write_node(int32_t offset, const BtreeNode& node, KeyedFile& kf) {
  if (offset == kf.root_offset) kf.cached_root = node;
  if (offset < NODE_AREA_START) return fail(kf, KF_ERR_WRITE);
  const NodeImage image = encode_node(node);
  if (const int32_t cause = write_logged(kf, offset, image.data(), NODE_SIZE)) return fail(kf, cause);
  return 1;
}

int read_root_pair(KeyedFile& kf) {
  if (!seek_exact(kf.descriptor, kf.root_pair_pos)) {
    kf.error = KF_ERR_SEEK;
    return KF_ERR_SEEK;
  }
  int32_t root = NO_OFFSET;
  int32_t free_head = NO_OFFSET;
  if (!read_word(kf.descriptor, root) || !read_word(kf.descriptor, free_head) ||
      !plausible_node_offset(root) || !plausible_node_offset(free_head)) {
    kf.error = KF_ERR_READ;
    return KF_ERR_READ;
  }
  // Read straight from the file: read_node would answer from the old cache if the root's offset
  // had not changed. The handle's two offsets are set only after this succeeds.
  if (root != NO_OFFSET && read_node_from_file(root, kf.cached_root, kf) != 1) {
    return KF_ERR_OTHER;
  }
  kf.root_offset = root;
  kf.free_list_head = free_head;
  return 1;
}

int write_root_pair(KeyedFile& kf) {
  unsigned char pair[8];
  put_le32(pair, kf.root_offset);
  put_le32(pair + 4, kf.free_list_head);
  if (const int32_t cause = write_logged(kf, kf.root_pair_pos, pair, 8)) return fail(kf, cause);
  if (kf.root_offset != NO_OFFSET && write_node(kf.root_offset, kf.cached_root, kf) != 1) {
    return KF_ERR_OTHER;
  }
  return 1;
}

void dump_node(int32_t offset, int32_t position, KeyedFile& kf) {
  std::printf("Found in position %d ", static_cast<int>(position));
  std::printf("of node with contents: ");
  BtreeNode node;
  if (read_node(offset, node, kf) == 1) {
    for (int i = 0; i < node.key_count; ++i) {
      // A string key also appears as a number here, made of its first four bytes in little-endian
      // order.
      std::printf(" %d", static_cast<int>(get_le32(node.key_slots[i].data())));
    }
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace keyfile
