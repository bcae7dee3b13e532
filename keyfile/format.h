// On-disk layout of a keyed-record file: a 44-byte header, a node area of
// 244-byte B-tree nodes, then the records. Every integer is a 32-bit
// little-endian word; fields are serialised one by one, whatever the host.
#pragma once
#include <array>
#include <cstdint>

namespace keyfile {

inline constexpr int32_t HEADER_SIZE = 44;
inline constexpr int32_t NODE_SIZE = 244;
inline constexpr int32_t NODE_AREA_START = HEADER_SIZE;
inline constexpr int32_t MAX_KEYS = 4;
inline constexpr int32_t MAX_CHILDREN = MAX_KEYS + 1;
inline constexpr int32_t MAX_KEY_LEN = 50;
inline constexpr int32_t KEY_SLOT_SIZE = MAX_KEY_LEN + 1;  // key bytes and a NUL
inline constexpr int32_t RECORD_PREFIX_SIZE = 8;
inline constexpr int32_t NO_OFFSET = -1;

// A descent cannot go deeper than this in a sound file: a tree that keeps the
// fill rules needs at least 3^(d-1) nodes for d levels, and an int32-addressed
// node area holds fewer than 3^15 slots. The bound stops a walk round a cycle.
inline constexpr int MAX_TREE_DEPTH = 32;

enum KeyType : int32_t { KEY_INT32 = 1, KEY_STRING = 2, KEY_INT16 = 3 };

// Header word offsets.
inline constexpr int32_t HDR_SIGNATURE = 0;
inline constexpr int32_t HDR_KEY_TYPE = 4;
inline constexpr int32_t HDR_KEY_OFFSET = 8;
inline constexpr int32_t HDR_KEY_LENGTH = 12;
inline constexpr int32_t HDR_RECORD_COUNT = 16;
inline constexpr int32_t HDR_CAPACITY = 20;
inline constexpr int32_t HDR_GROWTH = 24;
inline constexpr int32_t HDR_NEXT_UNUSED_NODE = 28;
inline constexpr int32_t HDR_NODE_AREA_END = 32;
inline constexpr int32_t HDR_ROOT_OFFSET = 36;
inline constexpr int32_t HDR_FREE_LIST_HEAD = 40;

// Node field offsets.
inline constexpr int32_t NODE_KEY_COUNT = 0;
inline constexpr int32_t NODE_RECORD_OFFSETS = 4;
inline constexpr int32_t NODE_CHILD_OFFSETS = 20;
inline constexpr int32_t NODE_KEY_SLOTS = 40;

using KeySlot = std::array<unsigned char, KEY_SLOT_SIZE>;
using NodeImage = std::array<unsigned char, NODE_SIZE>;

// The eleven header words; words 36 and 40 are the root pair.
struct KeyedFileHeader {
  int32_t signature = 0;
  int32_t key_type = 0;
  int32_t key_offset = 0;
  int32_t key_length = 0;
  int32_t record_count = 0;
  int32_t capacity = 0;
  int32_t growth = 0;
  int32_t next_unused_node = 0;
  int32_t node_area_end = 0;
  int32_t root_offset = NO_OFFSET;
  int32_t free_list_head = NO_OFFSET;
};
using HeaderImage = std::array<unsigned char, HEADER_SIZE>;

struct BtreeNode {
  int32_t key_count = 0;
  std::array<int32_t, MAX_KEYS> record_offsets{};
  std::array<int32_t, MAX_CHILDREN> child_offsets{NO_OFFSET, NO_OFFSET, NO_OFFSET, NO_OFFSET,
                                                  NO_OFFSET};
  std::array<KeySlot, MAX_KEYS> key_slots{};

  bool is_leaf() const { return child_offsets[0] == NO_OFFSET; }
};

struct RecordPrefix {
  int32_t deleted = 0;  // 0 live, 1 deleted
  int32_t length = 0;   // bytes of the record that follow
};

// Size of the node area that create reserves for a capacity, as a 64-bit
// figure so that a caller can refuse one that does not fit an int32 offset.
constexpr int64_t node_area_end_for(int32_t capacity) {
  return HEADER_SIZE + (static_cast<int64_t>(capacity) / 2 + 2) * NODE_SIZE;
}

int32_t get_le32(const unsigned char* p);
void put_le32(unsigned char* p, int32_t value);

HeaderImage encode_header(const KeyedFileHeader& header);
KeyedFileHeader decode_header(const HeaderImage& image);

NodeImage encode_node(const BtreeNode& node);
BtreeNode decode_node(const NodeImage& image);

}  // namespace keyfile
