// Lays out keyed files byte by byte as the format describes them (header,
// node slots, records, all little-endian), for tests and benchmarks. It shares
// no code with the library, so a fault there cannot hide in both.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kftest {

inline constexpr int32_t kHeaderSize = 44;
inline constexpr int32_t kNodeSize = 244;
inline constexpr int32_t kSlotSize = 51;
inline constexpr int32_t kKeyInt32 = 1;
inline constexpr int32_t kKeyString = 2;
inline constexpr int32_t kKeyInt16 = 3;
// What the writer puts where the format leaves bytes undefined.
inline constexpr int32_t kJunkWord = 0x5A5A5A5A;
inline constexpr unsigned char kJunkByte = 0xA5;

struct FixtureHeader {
  int32_t signature = 7;
  int32_t key_type = kKeyString;
  int32_t key_offset = 0;
  int32_t key_length = 20;
  int32_t record_count = 0;
  int32_t capacity = 4;
  int32_t growth = 5;
  int32_t next_unused_node = kHeaderSize;
  int32_t node_area_end = 0;  // 0: the layout's own end
  int32_t root_offset = -1;
  int32_t free_list_head = -1;
};

struct FixtureNode {
  int32_t count = 0;
  int32_t records[4] = {kJunkWord, kJunkWord, kJunkWord, kJunkWord};
  int32_t children[5] = {-1, -1, -1, -1, -1};
  std::string slots[4];  // raw slot bytes; the rest of each slot is junk
};

// Slot bytes of a string key: its bytes (at most key_length) and NULs up to
// and at key_length.
std::string str_slot(std::string_view key, int32_t key_length);
std::string int_slot(int32_t key);
std::string le32(int32_t value);

class FixtureFile {
 public:
  // The node area holds capacity / 2 + 2 slots, as create reserves it.
  explicit FixtureFile(const FixtureHeader& header);

  FixtureHeader header;  // written as it stands (node_area_end 0: the layout's)

  int32_t layout_end() const { return layout_end_; }
  int32_t slot_count() const { return (layout_end_ - kHeaderSize) / kNodeSize; }
  // The next never-used slot, filled with the node.
  int32_t add_node(const FixtureNode& node);
  void set_node(int32_t offset, const FixtureNode& node);
  // A slot with stale content pushed on the free list.
  int32_t push_free_node();
  // A record (prefix and bytes) at the end of the file.
  int32_t append_record(std::string_view bytes, int32_t deleted = 0);
  // Raw changes laid over the finished image, for damaged files.
  void patch(int64_t offset, std::string_view bytes);
  void patch32(int64_t offset, int32_t value) { patch(offset, le32(value)); }
  void truncate(int64_t size) { truncate_ = size; }

  std::string image() const;
  void write(const std::string& path) const;

 private:
  int32_t layout_end_;
  std::vector<std::pair<int32_t, FixtureNode>> nodes_;
  std::string records_;
  std::vector<std::pair<int64_t, std::string>> patches_;
  int64_t truncate_ = -1;
};

// One key of the tree: its slot bytes and its record's offset.
struct TreeEntry {
  std::string slot;
  int32_t record = 0;
};

struct TreeShape {
  int levels = 0;      // 0: as few as the keys allow
  int free_every = 0;  // >0: a free-list slot after every so many tree nodes
};

// Builds a B-tree that keeps the fill rules over entries sorted ascending,
// children before parents, and sets the root, the free list and the next
// never-used node in the header. Returns the root offset (-1 when empty).
int32_t build_tree(FixtureFile& file, const std::vector<TreeEntry>& sorted, TreeShape shape = {});
// Nodes that build_tree takes for n keys (free-list slots not counted).
int tree_node_count(int n, int levels);
int tree_levels_for(int n);

// A whole file: the keyed records in append order (keys unique), with deleted
// and unreferenced records appended among them.
struct FixtureSpec {
  FixtureHeader header;  // capacity raised to fit when too small
  std::vector<std::string> records;
  std::vector<std::string> deleted_records;
  std::vector<std::string> unreferenced_records;
  TreeShape shape;
};
FixtureFile make_fixture(const FixtureSpec& spec);

// A record's key as the file orders it, for sorting test data.
std::string record_slot(const FixtureHeader& header, std::string_view record);
// Orders slots as the format does for the key type.
bool slot_less(int32_t key_type, const std::string& a, const std::string& b);

// A project record: the name blank-padded to 20, a NUL, then 83 bytes of data.
std::string project_record(std::string_view name, char fill = 'd');
// A proj_file header (signature 18, string key of 20 at offset 0).
FixtureHeader project_header(int32_t capacity = 50);

}  // namespace kftest
