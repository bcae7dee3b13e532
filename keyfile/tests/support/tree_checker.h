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
TreeReport check_tree_file(const std::string& path);

// The key of a record as the checker compares it.
std::string checker_record_key(const std::vector<int32_t>& header, const std::string& record);

}  // namespace kftest
