/*
 * Enters a test's directory in the per-user node table when the guard is made and takes the entry
 * out when it goes, leaving the directory.
 */
#include "testkit/mount_node.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <utility>

#include "testkit/files.h"
#include "testkit/registry.h"

namespace testkit {
namespace {
constexpr char kNodeTable[] = "Software\\Norvane\\qarnmount\\Nodes";
}  // namespace

ScopedMountNode::ScopedMountNode(std::string node, std::string root)
    : node_(std::move(node)), root_(std::move(root)) {
  make_dirs(root_);
  // EXPECT rather than ASSERT, which returns from the function and so cannot stand in a
  // constructor.
  EXPECT_TRUE(set_reg_string(HKEY_CURRENT_USER, kNodeTable, node_, root_)) << node_;
}

ScopedMountNode::~ScopedMountNode() { delete_reg_value(HKEY_CURRENT_USER, kNodeTable, node_); }

}  // namespace testkit
