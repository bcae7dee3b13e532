// Checks a keyed file's bytes against the format's rules, independently of
// the library: the header words, the B-tree (order, fill limits, equal leaf
// depth, every key once, each record offset on a live record that carries
// its key) and the free list (inside the node area, disjoint from the tree,
// no cycle). Every slot below the next never-used node is in the tree or on
// the free list.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kftest {

struct CheckedEntry {
  std::string key;  // string keys: the bytes up to the first NUL; integers: 4 bytes
  int32_t record = 0;
  int32_t node = 0;
};

struct TreeReport {
  std::vector<int32_t> header;       // the eleven words
  std::vector<int32_t> tree_nodes;   // parents before children
  std::vector<int32_t> free_nodes;   // from the head on
  std::vector<CheckedEntry> entries; // in key order
  std::vector<std::string> problems;

  bool ok() const { return problems.empty(); }
  std::string text() const;
  std::vector<std::string> keys() const;
};

TreeReport check_tree(const std::string& bytes);

// One node slot as the bytes hold it: its count, keys (as the checker
// compares them), record offsets and the children up to count.
struct NodeBytes {
  int32_t count = 0;
  std::vector<std::string> keys;
  std::vector<int32_t> records;
  std::vector<int32_t> children;
};
NodeBytes node_bytes_at(const std::string& bytes, int32_t offset);
// Word i of the file (offset 4 * i).
int32_t file_word(const std::string& bytes, int64_t offset);
TreeReport check_tree_file(const std::string& path);

// The key of a record as the checker compares it.
std::string checker_record_key(const std::vector<int32_t>& header, const std::string& record);

}  // namespace kftest
