/*
 * Walks the bytes of a keyed file and gathers what breaks the format's rules in a TreeReport.
 * check_tree makes a fresh Checker, whose run reads the header first, then the tree from the root,
 * then the free list, and last looks for slots that neither walk reached. The walks rely on the
 * limits next_ and area_end_, so a header problem ends the run before them. node_bytes_at and
 * file_word hand raw values to tests without judging them.
 */
#include "keyfile/tests/support/tree_checker.h"

#include <algorithm>
#include <optional>
#include <set>

#include "keyfile/tests/support/fixture_writer.h"
#include "keyfile/tests/support/work_dir.h"

namespace kftest {
namespace {

// Puts a little-endian word together from the high byte down, whatever the host's byte order. The
// index is not checked: callers must keep at + 4 within the string.
int32_t word_at(const std::string& b, int64_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[static_cast<std::size_t>(at) + i]);
  return static_cast<int32_t>(v);
}

class Checker {
 public:
  explicit Checker(const std::string& bytes) : b_(bytes) {}

  TreeReport run() {
    if (b_.size() < static_cast<std::size_t>(kHeaderSize)) {
      problem("file shorter than a header");
      return finish();
    }
    for (int i = 0; i < 11; ++i) r_.header.push_back(word_at(b_, 4 * i));
    type_ = r_.header[1];
    key_offset_ = r_.header[2];
    key_length_ = r_.header[3];
    const int32_t count = r_.header[4], capacity = r_.header[5];
    next_ = r_.header[7];
    area_end_ = r_.header[8];
    const int32_t root = r_.header[9], free_head = r_.header[10];
    if (type_ < 1 || type_ > 3) problem("key type " + std::to_string(type_));
    if (type_ == kKeyString && (key_length_ < 0 || key_length_ > 50)) problem("key length");
    // The area holds capacity / 2 + 2 slots after the 44-byte header: capacity 20 gives 12 slots
    // and an end at 44 + 12 * 244 = 2972.
    if (capacity < 0 || area_end_ != kHeaderSize + (capacity / 2 + 2) * kNodeSize) {
      problem("end of node area " + std::to_string(area_end_) + " for capacity " + std::to_string(capacity));
    }
    if (count > capacity) problem("record count above capacity");
    if (next_ < kHeaderSize || next_ > area_end_ || (next_ - kHeaderSize) % kNodeSize != 0) {
      problem("next never-used node " + std::to_string(next_));
      return finish();
    }
    if (static_cast<int64_t>(b_.size()) < area_end_) problem("file ends inside the node area");
    // Beyond this point node words are read without further size checks; that holds because next_
    // is at most area_end_ and the file reaches area_end_.
    if (!problems_.empty()) return finish();

    if (root != -1) {
      leaf_depth_.reset();
      walk(root, 0, std::nullopt, std::nullopt);
    }
    if (static_cast<int32_t>(r_.entries.size()) != count) {
      problem("record count " + std::to_string(count) + " but " + std::to_string(r_.entries.size()) + " keys");
    }
    for (int32_t at = free_head, steps = 0; at != -1; ++steps) {
      if (!slot_ok(at, "free node")) break;
      if (tree_.count(at)) problem("free node " + std::to_string(at) + " is in the tree");
      if (!free_.insert(at).second) {
        problem("free list cycle at " + std::to_string(at));
        break;
      }
      r_.free_nodes.push_back(at);
      // A free slot keeps the offset of the next one at byte 20, where a tree node has its child
      // 0; -1 ends the list.
      at = word_at(b_, at + 20);
    }
    // Needs both sets complete, so it runs last; after a walk that broke off it also names the
    // slots that walk did not get to.
    for (int32_t at = kHeaderSize; at < next_; at += kNodeSize) {
      if (!tree_.count(at) && !free_.count(at)) problem("slot " + std::to_string(at) + " is neither in the tree nor free");
    }
    return finish();
  }

 private:
  TreeReport finish() {
    r_.problems = problems_;
    return r_;
  }
  void problem(const std::string& p) {
    if (problems_.size() < 20) problems_.push_back(p);
  }

  bool slot_ok(int32_t at, const char* what) {
    if (at < kHeaderSize || at >= next_ || (at - kHeaderSize) % kNodeSize != 0) {
      problem(std::string(what) + " offset " + std::to_string(at) + " is no slot in use");
      return false;
    }
    return true;
  }

  std::string slot_key(int32_t node, int i) const {
    // Slots start 40 bytes into the node, after the count (4), four record offsets (16) and five
    // children (20).
    const std::string slot = b_.substr(static_cast<std::size_t>(node + 40 + kSlotSize * i), kSlotSize);
    if (type_ == kKeyString) {
      const std::string s = slot.substr(0, static_cast<std::size_t>(key_length_));
      // Bytes after the first NUL may be junk and must not take part in comparisons.
      return s.substr(0, s.find('\0'));
    }
    return slot.substr(0, 4);
  }

  bool less(const std::string& a, const std::string& b) const {
    if (type_ == kKeyString) return slot_less(kKeyString, a, b);
    // Integer slots compare as signed 32-bit words; comparing the little-endian bytes as text
    // would put 256 before 1.
    return word_at(a, 0) < word_at(b, 0);
  }

  void check_record(int32_t node, int32_t offset, const std::string& key) {
    const std::string where = "record " + std::to_string(offset) + " of node " + std::to_string(node);
    if (offset < area_end_ || static_cast<int64_t>(offset) + 8 > static_cast<int64_t>(b_.size())) {
      problem(where + " outside the record area");
      return;
    }
    if (word_at(b_, offset) != 0) problem(where + " is flagged deleted");
    const int32_t length = word_at(b_, offset + 4);
    // A string key needs its full key_length in the record even when a NUL ends it sooner.
    const int32_t need = key_offset_ + (type_ == kKeyString ? key_length_ : type_ == kKeyInt16 ? 2 : 4);
    if (length < need || static_cast<int64_t>(offset) + 8 + length > static_cast<int64_t>(b_.size())) {
      problem(where + " has length " + std::to_string(length));
      return;
    }
    const std::string record = b_.substr(static_cast<std::size_t>(offset) + 8, static_cast<std::size_t>(length));
    if (checker_record_key(r_.header, record) != key) problem(where + " carries another key");
  }

  // Visits the subtree in key order. lo and hi are the separators around it, both exclusive, and
  // an empty one means no bound on that side: under a root with the single key C, child 0 must
  // stay below C and child 1 above it.
  void walk(int32_t at, int depth, const std::optional<std::string>& lo, const std::optional<std::string>& hi) {
    if (!slot_ok(at, "tree node")) return;
    // The set also ends the recursion when damaged child offsets form a loop.
    if (!tree_.insert(at).second) {
      problem("node " + std::to_string(at) + " reached twice");
      return;
    }
    r_.tree_nodes.push_back(at);
    const int32_t count = word_at(b_, at);
    const int32_t min = depth == 0 ? 1 : 2;
    const std::string name = "node " + std::to_string(at);
    if (count < min || count > 4) {
      problem(name + " holds " + std::to_string(count) + " keys");
      return;
    }
    const bool leaf = word_at(b_, at + 20) == -1;
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back(slot_key(at, i));
    for (int i = 0; i < count; ++i) {
      if (i > 0 && !less(keys[i - 1], keys[i])) problem(name + " keys out of order");
      if (lo && !less(*lo, keys[i])) problem(name + " key below its separator");
      if (hi && !less(keys[i], *hi)) problem(name + " key above its separator");
    }
    if (leaf) {
      if (!leaf_depth_) leaf_depth_ = depth;
      if (*leaf_depth_ != depth) problem(name + " is a leaf at another depth");
      for (int i = 0; i < count; ++i) {
        r_.entries.push_back({keys[i], word_at(b_, at + 4 + 4 * i), at});
        check_record(at, r_.entries.back().record, keys[i]);
      }
      return;
    }
    for (int i = 0; i <= count; ++i) {
      const int32_t child = word_at(b_, at + 20 + 4 * i);
      walk(child, depth + 1, i == 0 ? lo : std::optional<std::string>(keys[i - 1]),
           i == count ? hi : std::optional<std::string>(keys[i]));
      // Key i goes in after child i and before child i + 1, which is what puts the entries in key
      // order.
      if (i < count) {
        r_.entries.push_back({keys[i], word_at(b_, at + 4 + 4 * i), at});
        check_record(at, r_.entries.back().record, keys[i]);
      }
    }
  }

  const std::string& b_;
  TreeReport r_;
  std::vector<std::string> problems_;
  int32_t type_ = 0, key_offset_ = 0, key_length_ = 0, next_ = 0, area_end_ = 0;
  std::set<int32_t> tree_, free_;
  std::optional<int> leaf_depth_;
};

}  // namespace

std::string TreeReport::text() const {
  std::string t;
  for (const auto& p : problems) t += p + "\n";
  return t;
}

std::vector<std::string> TreeReport::keys() const {
  std::vector<std::string> k;
  for (const auto& e : entries) k.push_back(e.key);
  return k;
}

std::string checker_record_key(const std::vector<int32_t>& header, const std::string& record) {
  const int32_t type = header[1], offset = header[2], length = header[3];
  if (type == kKeyString) {
    const std::string s = record.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    return s.substr(0, s.find('\0'));
  }
  if (type == kKeyInt16) {
    std::string k = record.substr(static_cast<std::size_t>(offset), 2);
    // Two zero bytes widen the key to the four of a slot, so a 16-bit -1 compares as 65535.
    k += std::string(2, '\0');
    return k;
  }
  return record.substr(static_cast<std::size_t>(offset), 4);
}

TreeReport check_tree(const std::string& bytes) { return Checker(bytes).run(); }

// The offset counts bytes: header word 9, the root, is at 36.
int32_t file_word(const std::string& bytes, int64_t offset) { return word_at(bytes, offset); }

NodeBytes node_bytes_at(const std::string& b, int32_t at) {
  NodeBytes n;
  const int32_t type = word_at(b, 4), key_length = word_at(b, 12);
  n.count = word_at(b, at);
  // Stops at four keys, and the children below at five, so a damaged count cannot lead the loops
  // past the node.
  for (int i = 0; i < n.count && i < 4; ++i) {
    const std::string slot = b.substr(static_cast<std::size_t>(at + 40 + kSlotSize * i), kSlotSize);
    if (type == kKeyString) {
      const std::string s = slot.substr(0, static_cast<std::size_t>(key_length));
      n.keys.push_back(s.substr(0, s.find('\0')));
    } else {
      n.keys.push_back(slot.substr(0, 4));
    }
    n.records.push_back(word_at(b, at + 4 + 4 * i));
  }
  for (int i = 0; i <= n.count && i < 5; ++i) n.children.push_back(word_at(b, at + 20 + 4 * i));
  return n;
}

// read_bytes gives an empty string for a file it cannot read, which is then reported as shorter
// than a header.
TreeReport check_tree_file(const std::string& path) { return check_tree(read_bytes(path)); }

}  // namespace kftest
