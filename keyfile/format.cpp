/*
 * Converts headers and nodes between structs and fixed byte images, in memory only; reading and
 * writing the images is left to the caller. Each encoder and its decoder must agree on the same
 * offsets, since a change to one side alone would misread existing files.
 */
#include "keyfile/format.h"

#include <cstring>

namespace keyfile {

int32_t get_le32(const unsigned char* p) {
  // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
  // overflow a signed int. Bytes 2C 01 00 00 give 300, and four FF bytes give -1.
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

HeaderImage encode_header(const KeyedFileHeader& h) {
  HeaderImage image{};
  // Position decides the offset here: word i goes to byte 4 * i, so growth, at index 6, lands at
  // 24, which is HDR_GROWTH. The order must follow the HDR_ constants that decode_header reads by.
  const int32_t words[] = {h.signature,    h.key_type,         h.key_offset,    h.key_length,
                           h.record_count, h.capacity,         h.growth,        h.next_unused_node,
                           h.node_area_end, h.root_offset,     h.free_list_head};
  for (int i = 0; i < HEADER_SIZE / 4; ++i) put_le32(&image[4 * i], words[i]);
  return image;
}

KeyedFileHeader decode_header(const HeaderImage& image) {
  const auto word = [&](int32_t offset) { return get_le32(&image[offset]); };
  KeyedFileHeader h;
  h.signature = word(HDR_SIGNATURE);
  h.key_type = word(HDR_KEY_TYPE);
  h.key_offset = word(HDR_KEY_OFFSET);
  h.key_length = word(HDR_KEY_LENGTH);
  h.record_count = word(HDR_RECORD_COUNT);
  h.capacity = word(HDR_CAPACITY);
  h.growth = word(HDR_GROWTH);
  h.next_unused_node = word(HDR_NEXT_UNUSED_NODE);
  h.node_area_end = word(HDR_NODE_AREA_END);
  h.root_offset = word(HDR_ROOT_OFFSET);
  h.free_list_head = word(HDR_FREE_LIST_HEAD);
  return h;
}

NodeImage encode_node(const BtreeNode& node) {
  NodeImage image{};
  put_le32(&image[NODE_KEY_COUNT], node.key_count);
  // All slots are written whatever key_count says, so unused ones survive a round trip. The parts
  // fill the node exactly: 4 + 4 * 4 + 5 * 4 + 4 * 51 = 244 bytes.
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
    // Slots are 51 bytes apart and so not word-aligned: slot 2 starts at 40 + 102 = 142. They are
    // copied as raw bytes, with no regard to the key type.
    std::memcpy(node.key_slots[i].data(), &image[NODE_KEY_SLOTS + KEY_SLOT_SIZE * i],
                KEY_SLOT_SIZE);
  }
  return node;
}

}  // namespace keyfile
