/*
 * Builds key files byte by byte in memory, so that tests can read files whose layout they know
 * exactly. make_fixture counts the nodes the tree will need, sets the capacity from that, appends
 * the records and has build_tree lay the nodes over the sorted entries. The capacity must be
 * settled before a FixtureFile is constructed, because the constructor fixes the end of the node
 * area and record offsets are counted from there. Nodes, records and patches are collected
 * separately, and image() joins them when the file is written. The header in the FixtureFile is
 * live state: adding nodes moves its next unused offset and its free list.
 */
#include "keyfile/tests/support/fixture_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace kftest {
namespace {

// Overwrites four bytes in place, so the image must already reach that far.
void put32(std::string& image, int64_t at, int32_t value) {
  image.replace(static_cast<std::size_t>(at), 4, le32(value));
}

int32_t get32(std::string_view s, std::size_t at) {
  uint32_t v = 0;
  // Starts at the highest byte and shifts down to the lowest. The cast to unsigned char stops a
  // byte above 0x7F from spreading its sign: 00 80 00 00 gives 32768. Four bytes must be there, as
  // nothing checks the length.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return static_cast<int32_t>(v);
}

// Order in the file: the count, the record offsets, the child offsets, the key slots. image()
// gives the result a range of kNodeSize bytes, so another length would shift what follows.
std::string node_bytes(const FixtureNode& node) {
  std::string b;
  b += le32(node.count);
  for (int32_t r : node.records) b += le32(r);
  for (int32_t c : node.children) b += le32(c);
  for (const std::string& slot : node.slots) {
    std::string s = slot.substr(0, kSlotSize);
    // Fills the slot behind the key with junk instead of zeros, so a reader that goes past the
    // key's end does not happen to find a NUL.
    s.resize(kSlotSize, static_cast<char>(kJunkByte));
    b += s;
  }
  return b;
}

// Fewest and most keys of a subtree of the given height.
int64_t min_keys(int height, bool root) {
  // The root may have one key, other nodes need two. By height this gives 2, 8 and 26 keys for a
  // subtree, and 1, 5, 17 and 53 for a whole tree.
  if (height == 1) return root ? 1 : 2;
  return (root ? 1 : 2) + (root ? 2 : 3) * min_keys(height - 1, false);
}
// Four keys and five children per node: 4, 24, 124 and 624 keys for heights 1 to 4.
int64_t max_keys(int height) { return height == 1 ? 4 : 4 + 5 * max_keys(height - 1); }

// Children of an inner node of n keys at the height: the fewest that work.
int children_for(int64_t n, int height, bool root) {
  // Example: 60 keys at height 3 under a root. Two children leave 59 keys below, more than the 48
  // they can hold; three leave 58, which lies between 24 and 72, so the answer is 3.
  for (int c = root ? 2 : 3; c <= 5; ++c) {
    const int64_t below = n - (c - 1);
    // Both bounds hold for the sum, so an even split keeps each child within its own limits and
    // the recursion in build() does not throw.
    if (below >= c * min_keys(height - 1, false) && below <= c * max_keys(height - 1)) return c;
  }
  throw std::invalid_argument("no B-tree of that height holds that many keys");
}

// Keeps references to the file and the entries, which must outlive it. The entries must be sorted,
// since build() deals them out by position.
class TreeBuilder {
 public:
  TreeBuilder(FixtureFile& file, const std::vector<TreeEntry>& entries, TreeShape shape)
      : file_(file), entries_(entries), shape_(shape) {}

  // Lays entries lo up to but not including hi as one subtree and returns the offset of its top
  // node. Children are placed before their parent, which needs their offsets, so the root comes
  // last.
  int32_t build(std::size_t lo, std::size_t hi, int height, bool root) {
    const auto n = static_cast<int64_t>(hi - lo);
    if (n < min_keys(height, root) || n > max_keys(height)) {
      throw std::invalid_argument("no B-tree of that height holds that many keys");
    }
    FixtureNode node;
    if (height == 1) {
      node.count = static_cast<int32_t>(n);
      for (int i = 0; i < node.count; ++i) set_key(node, i, entries_[lo + i]);
      return place(node);
    }
    const int c = children_for(n, height, root);
    const int64_t below = n - (c - 1);
    std::size_t at = lo;
    node.count = c - 1;
    for (int j = 0; j < c; ++j) {
      // The first children take the remainder, one key each: 58 keys over three children become
      // 20, 19 and 19.
      const int64_t size = below / c + (j < below % c ? 1 : 0);
      node.children[j] = build(at, at + static_cast<std::size_t>(size), height - 1, false);
      at += static_cast<std::size_t>(size);
      // The entry between two children becomes the key that separates them. With 60 entries, 0 to
      // 19 go to the first child, 20 stays here and the second child starts at 21.
      if (j < c - 1) set_key(node, j, entries_[at++]);
    }
    for (int j = c; j < 5; ++j) node.children[j] = kJunkWord;  // undefined in inner nodes
    return place(node);
  }

 private:
  static void set_key(FixtureNode& node, int i, const TreeEntry& e) {
    node.records[i] = e.record;
    node.slots[i] = e.slot;
  }

  int32_t place(const FixtureNode& node) {
    const int32_t offset = file_.add_node(node);
    // Counts tree nodes and not the free ones, which matches the tree_nodes / free_every of
    // make_fixture. Testing free_every first avoids a remainder by zero.
    if (shape_.free_every > 0 && ++placed_ % shape_.free_every == 0) file_.push_free_node();
    return offset;
  }

  FixtureFile& file_;
  const std::vector<TreeEntry>& entries_;
  TreeShape shape_;
  int placed_ = 0;
};

}  // namespace

std::string le32(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  std::string b(4, '\0');
  // Shifting the unsigned copy works for negative values too: -5 becomes FB FF FF FF.
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(v >> (8 * i));
  return b;
}

std::string str_slot(std::string_view key, int32_t key_length) {
  std::string s(key.substr(0, static_cast<std::size_t>(key_length)));
  // One byte longer than the key, so even a key that fills its field ends in a NUL, where
  // slot_less stops.
  s.resize(static_cast<std::size_t>(key_length) + 1, '\0');
  return s;
}

std::string int_slot(int32_t key) { return le32(key); }

// The node area is fixed here: a capacity of 5 gives room for 2 + 2 = 4 nodes. Changing
// header.capacity later does not move it.
FixtureFile::FixtureFile(const FixtureHeader& h)
    : header(h), layout_end_(kHeaderSize + (h.capacity / 2 + 2) * kNodeSize) {}

int32_t FixtureFile::add_node(const FixtureNode& node) {
  const int32_t offset = header.next_unused_node;
  // Checked before anything changes, so a throw leaves the header and the nodes as they were.
  if (offset + kNodeSize > layout_end_) throw std::length_error("node area full");
  nodes_.emplace_back(offset, node);
  header.next_unused_node += kNodeSize;
  return offset;
}

// Replaces the node at that offset or adds one there. Unlike add_node it leaves next_unused_node
// alone and does not check the bounds.
void FixtureFile::set_node(int32_t offset, const FixtureNode& node) {
  for (auto& [at, n] : nodes_) {
    if (at == offset) {
      n = node;
      return;
    }
  }
  nodes_.emplace_back(offset, node);
}

int32_t FixtureFile::push_free_node() {
  FixtureNode stale;  // a node that was in use once
  stale.count = 3;
  for (int i = 0; i < 3; ++i) {
    stale.records[i] = kJunkWord;
    stale.slots[i] = std::string(kSlotSize, 'z');
  }
  // The first child offset links to the former head, so the list runs from the newest free node to
  // the oldest.
  stale.children[0] = header.free_list_head;
  const int32_t offset = add_node(stale);
  header.free_list_head = offset;
  return offset;
}

int32_t FixtureFile::append_record(std::string_view bytes, int32_t deleted) {
  // Taken before the append, so it points at the deleted word, with the length and the bytes
  // behind it. A first record of 10 bytes puts the second one 18 bytes further on.
  const auto offset = static_cast<int32_t>(layout_end_ + records_.size());
  records_ += le32(deleted);
  records_ += le32(static_cast<int32_t>(bytes.size()));
  records_.append(bytes);
  return offset;
}

void FixtureFile::patch(int64_t offset, std::string_view bytes) {
  // Applied when image() runs, over the finished header, nodes and records, so a patch overrides
  // them no matter when it was added.
  patches_.emplace_back(offset, std::string(bytes));
}

std::string FixtureFile::image() const {
  std::string image(static_cast<std::size_t>(layout_end_), '\0');
  // Create reserves the node area by writing one byte at its end.
  image[layout_end_ - 1] = static_cast<char>(layout_end_ - 1);
  const int32_t words[] = {header.signature,       header.key_type,
                           header.key_offset,      header.key_length,
                           header.record_count,    header.capacity,
                           header.growth,          header.next_unused_node,
                           header.node_area_end ? header.node_area_end : layout_end_,
                           header.root_offset,     header.free_list_head};
  for (int i = 0; i < 11; ++i) put32(image, 4 * i, words[i]);
  for (const auto& [offset, node] : nodes_) image.replace(offset, kNodeSize, node_bytes(node));
  // The records start at layout_end_, as append_record assumed when it gave out offsets.
  image += records_;
  for (const auto& [offset, bytes] : patches_) {
    const auto end = static_cast<std::size_t>(offset) + bytes.size();
    // A patch may lie past the end, in which case the gap is filled with zeros.
    if (image.size() < end) image.resize(end, '\0');
    image.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
  }
  // Comes last, so it can cut off patched bytes too. A negative value leaves the length alone.
  if (truncate_ >= 0) image.resize(static_cast<std::size_t>(truncate_));
  return image;
}

void FixtureFile::write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string bytes = image();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a file that could not be opened, since writing to such a stream leaves it failed.
  if (!out) throw std::runtime_error("cannot write fixture " + path);
}

int tree_levels_for(int n) {
  int h = 1;
  while (n > max_keys(h)) ++h;
  return h;
}

int tree_node_count(int n, int levels) {
  if (n == 0) return 0;
  if (levels == 0) levels = tree_levels_for(n);
  // Mirror of TreeBuilder::build, counting instead of placing.
  struct Counter {
    static int count(int64_t keys, int height, bool root) {
      if (height == 1) return 1;
      const int c = children_for(keys, height, root);
      const int64_t below = keys - (c - 1);
      int total = 1;
      // The split must stay the same as in TreeBuilder::build, or make_fixture reserves the wrong
      // number of nodes. Five keys on two levels count as 1 + 1 + 1 = 3.
      for (int j = 0; j < c; ++j) total += count(below / c + (j < below % c ? 1 : 0), height - 1, false);
      return total;
    }
  };
  return Counter::count(n, levels, true);
}

int32_t build_tree(FixtureFile& file, const std::vector<TreeEntry>& sorted, TreeShape shape) {
  file.header.record_count = static_cast<int32_t>(sorted.size());
  if (sorted.empty()) {
    // An empty tree has no node at all, and a root offset of -1 says so.
    file.header.root_offset = -1;
    return -1;
  }
  const int levels = shape.levels ? shape.levels : tree_levels_for(static_cast<int>(sorted.size()));
  TreeBuilder builder(file, sorted, shape);
  file.header.root_offset = builder.build(0, sorted.size(), levels, true);
  return file.header.root_offset;
}

bool slot_less(int32_t key_type, const std::string& a, const std::string& b) {
  if (key_type == kKeyString) {
    // Byte by byte, unsigned, each ending at its first NUL.
    const std::string_view x(a.c_str());
    const std::string_view y(b.c_str());
    return std::lexicographical_compare(
        x.begin(), x.end(), y.begin(), y.end(),
        [](char p, char q) { return static_cast<unsigned char>(p) < static_cast<unsigned char>(q); });
  }
  // A signed comparison, which still orders int16 keys as unsigned because record_slot widened
  // them with zeros.
  return get32(a, 0) < get32(b, 0);
}

std::string record_slot(const FixtureHeader& h, std::string_view record) {
  const auto at = static_cast<std::size_t>(h.key_offset);
  if (h.key_type == kKeyString) return str_slot(record.substr(at, h.key_length), h.key_length);
  if (h.key_type == kKeyInt16) {
    const auto lo = static_cast<unsigned char>(record[at]);
    const auto hi = static_cast<unsigned char>(record[at + 1]);
    return int_slot(lo | hi << 8);
  }
  return int_slot(get32(record, at));
}

FixtureFile make_fixture(const FixtureSpec& spec) {
  FixtureHeader h = spec.header;
  const int n = static_cast<int>(spec.records.size());
  const int levels = spec.shape.levels ? spec.shape.levels : (n ? tree_levels_for(n) : 0);
  const int tree_nodes = tree_node_count(n, levels);
  const int free_nodes = spec.shape.free_every > 0 ? tree_nodes / spec.shape.free_every : 0;
  const int slots = tree_nodes + free_nodes;
  // Turns the node count back into a capacity, the reverse of the constructor's formula: 7 nodes
  // need 2 * 5 + 1 = 11, and 11 / 2 + 2 is 7 again. A larger capacity in the spec is kept.
  h.capacity = std::max({h.capacity, n, 2 * (slots - 2) + 1});
  h.next_unused_node = kHeaderSize;
  h.root_offset = -1;
  h.free_list_head = -1;
  FixtureFile file(h);

  // Deleted and unreferenced records lie among the keyed ones, as a writer's
  // deletes and refused inserts leave them.
  std::vector<TreeEntry> entries;
  std::size_t next_deleted = 0;
  std::size_t next_unreferenced = 0;
  for (int i = 0; i < n; ++i) {
    entries.push_back({record_slot(h, spec.records[i]), file.append_record(spec.records[i])});
    // A deleted record follows records 1, 4, 7 and so on, an unreferenced one records 2, 6, 10.
    // What a short file leaves over is appended after the loop.
    if (i % 3 == 1 && next_deleted < spec.deleted_records.size()) {
      file.append_record(spec.deleted_records[next_deleted++], 1);
    }
    if (i % 4 == 2 && next_unreferenced < spec.unreferenced_records.size()) {
      file.append_record(spec.unreferenced_records[next_unreferenced++]);
    }
  }
  while (next_deleted < spec.deleted_records.size()) {
    file.append_record(spec.deleted_records[next_deleted++], 1);
  }
  while (next_unreferenced < spec.unreferenced_records.size()) {
    file.append_record(spec.unreferenced_records[next_unreferenced++]);
  }
  // Sorts the entries and not the records, which stay in the order of the spec. Entries with equal
  // keys keep that order too.
  std::stable_sort(entries.begin(), entries.end(), [&](const TreeEntry& a, const TreeEntry& b) {
    return slot_less(h.key_type, a.slot, b.slot);
  });
  TreeShape shape = spec.shape;
  // Passes on the height that was used for counting, so the tree takes the number of nodes that
  // the capacity allows for.
  shape.levels = levels;
  build_tree(file, entries, shape);
  return file;
}

std::string project_record(std::string_view name, char fill) {
  std::string r(name.substr(0, 20));
  r.resize(20, ' ');
  // A NUL at byte 20, just behind the name. The key of project_header covers bytes 0 to 19, so the
  // blanks belong to the key and the NUL does not.
  r += '\0';
  r.resize(104, fill);
  return r;
}

FixtureHeader project_header(int32_t capacity) {
  FixtureHeader h;
  h.signature = 18;
  h.key_type = kKeyString;
  h.key_offset = 0;
  h.key_length = 20;
  h.capacity = capacity;
  h.growth = 5;
  return h;
}

}  // namespace kftest
