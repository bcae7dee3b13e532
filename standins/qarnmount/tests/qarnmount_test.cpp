// The mount library stand-in as the front ends call it: nodes of the table,
// this computer's own paths, refusals, and the per-process list that
// unmount_all releases, seen through the event log.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qarnmount.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/registry.h"

namespace {

constexpr char kNodes[] = "Software\\Norvane\\qarnmount\\Nodes";

// A node of the table for one test, removed again at the end; the mount calls
// are logged into the test's own directory.
class Mounts : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testkit::fresh_dir();
    node_ = std::string("node_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = dir_ + "\\nodes\\" + node_;
    ASSERT_TRUE(testkit::set_reg_string(HKEY_CURRENT_USER, kNodes, node_, root_));
    log_ = dir_ + "\\mount.log";
    SetEnvironmentVariableA("QARNMOUNT_LOG", log_.c_str());
  }
  void TearDown() override {
    testkit::delete_reg_value(HKEY_CURRENT_USER, kNodes, node_);
    SetEnvironmentVariableA("QARNMOUNT_LOG", nullptr);
  }
  std::string dir_, node_, root_, log_;
};

TEST_F(Mounts, RemotePathsLandUnderTheNodesRoot) {
  struct Case {
    const char* remote;
    const char* below_root;
  } cases[] = {
      {"/usr/proj", "\\usr\\proj"},
      {"/usr/proj/", "\\usr\\proj"},
      {"c:\\dir", "\\c\\dir"},
      {"\\\\server\\share\\dir", "\\server\\share\\dir"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char local[QARNMOUNT_PATH_SIZE] = "untouched";
    EXPECT_EQ(QARNMOUNT_filesystem_mount(node_.c_str(), c.remote, local, 0), 1) << c.remote;
    EXPECT_EQ(std::string(local), root_ + c.below_root) << c.remote;
  }
}

TEST_F(Mounts, RefusedPathsWriteNothing) {
  std::string long_path = "/" + std::string(300, 'x');
  const char* refused[][2] = {
      {node_.c_str(), "/usr/../../etc"},  // climbs out of the node's root
      {"no_such_node_here", "/usr/proj"},  // not a node of the table
      {node_.c_str(), long_path.c_str()},  // the local path would not fit
      {"", "/usr/proj"},
  };
  for (const auto& r : refused) {
    char local[QARNMOUNT_PATH_SIZE + 8];
    std::memset(local, '#', sizeof local);
    EXPECT_EQ(QARNMOUNT_filesystem_mount(r[0], r[1], local, 0), 0) << r[0] << " " << r[1];
    for (char c : local) ASSERT_EQ(c, '#') << "the out buffer was written for " << r[1];
  }
}

TEST_F(Mounts, ThisComputersPathsAreReachableAsTheyStand) {
  std::string me = testkit::computer_name();
  char local[QARNMOUNT_PATH_SIZE] = {};
  EXPECT_EQ(QARNMOUNT_filesystem_mount(me.c_str(), "\\\\server\\share\\proj", local, 0), 1);
  EXPECT_STREQ(local, "\\\\server\\share\\proj");
}

TEST_F(Mounts, UnmountAllReleasesEveryMountOfTheProcess) {
  char local[QARNMOUNT_PATH_SIZE];
  ASSERT_EQ(QARNMOUNT_filesystem_mount(node_.c_str(), "/a", local, 0), 1);
  ASSERT_EQ(QARNMOUNT_filesystem_mount(node_.c_str(), "/a", local, 0), 1);  // the same again
  ASSERT_EQ(QARNMOUNT_filesystem_mount("no_such_node_here", "/b", local, 0), 0);
  EXPECT_EQ(QARNMOUNT_unmount_all(), 0);
  EXPECT_EQ(QARNMOUNT_unmount_all(), 0);

  auto lines = testkit::read_lines(log_);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "mount node=" + node_ + " path=/a flags=0 result=1 local=" + root_ + "\\a");
  EXPECT_EQ(lines[1], lines[0]);
  EXPECT_EQ(lines[2], "mount node=no_such_node_here path=/b flags=0 result=0 local=");
  EXPECT_EQ(lines[3], "unmount_all released=2");
  EXPECT_EQ(lines[4], "unmount_all released=0");
}

}  // namespace
