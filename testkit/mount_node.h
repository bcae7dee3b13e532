// A node of the mount library stand-in's table (HKCU
// "Software\Norvane\qarnmount\Nodes") for one test: the node's file system is
// a directory of the test. The table is machine-wide: tests that use one take
// the "registry" lock.
#pragma once
#include <string>

namespace testkit {

class ScopedMountNode {
 public:
  // Makes the root directory and enters the node; the destructor removes it.
  ScopedMountNode(std::string node, std::string root);
  ~ScopedMountNode();
  ScopedMountNode(const ScopedMountNode&) = delete;
  ScopedMountNode& operator=(const ScopedMountNode&) = delete;

  const std::string& root() const { return root_; }

 private:
  std::string node_;
  std::string root_;
};

}  // namespace testkit
