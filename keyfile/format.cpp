#include "keyfile/format.h"

#include <cstring>

namespace keyfile {

int32_t get_le32(const unsigned char* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

void put_le32(unsigned char* p, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

NodeImage encode_node(const BtreeNode& node) {
  NodeImage image{};
  put_le32(&image[NODE_KEY_COUNT], node.key_count);
  for (int i = 0; i < MAX_KEYS; ++i) {
    put_le32(&image[NODE_RECORD_OFFSETS + 4 * i], node.record_offsets[i]);
  }
  for (int i = 0; i < MAX_CHILDREN; ++i) {
    put_le32(&image[NODE_CHILD_OFFSETS + 4 * i], node.child_offsets[i]);
  }
  for (int i = 0; i < MAX_KEYS; ++i) {
    std::memcpy(&image[NODE_KEY_SLOTS + KEY_SLOT_SIZE * i], node.key_slots[i].data(),
                KEY_SLOT_SIZE);
  }
  return image;
}

BtreeNode decode_node(const NodeImage& image) {
  BtreeNode node;
  node.key_count = get_le32(&image[NODE_KEY_COUNT]);
  for (int i = 0; i < MAX_KEYS; ++i) {
    node.record_offsets[i] = get_le32(&image[NODE_RECORD_OFFSETS + 4 * i]);
  }
  for (int i = 0; i < MAX_CHILDREN; ++i) {
    node.child_offsets[i] = get_le32(&image[NODE_CHILD_OFFSETS + 4 * i]);
  }
  for (int i = 0; i < MAX_KEYS; ++i) {
    std::memcpy(node.key_slots[i].data(), &image[NODE_KEY_SLOTS + KEY_SLOT_SIZE * i],
                KEY_SLOT_SIZE);
  }
  return node;
}

}  // namespace keyfile
