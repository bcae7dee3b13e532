// resolve_path and resolve_file_path on locations of another node, mounted
// through the mount library's node table.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstring>
#include <string>

#include "common/path_resolve.h"
#include "testkit/files.h"
#include "testkit/mount_node.h"
#include "testkit/paths.h"

namespace {

// The node "projnode", whose file system is the directory nodes\projnode of
// the test; the mount calls are logged into the test's directory.
class MountedPath : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::make_dirs(root_ + "\\usr\\proj");
    testkit::make_dirs(root_ + "\\c\\data");
    SetEnvironmentVariableA("QARNMOUNT_LOG", log_.c_str());
  }
  void TearDown() override { SetEnvironmentVariableA("QARNMOUNT_LOG", nullptr); }
  const std::string dir_ = testkit::fresh_dir();
  testkit::ScopedMountNode node_{"projnode", dir_ + "\\nodes\\projnode"};
  const std::string& root_ = node_.root();
  const std::string log_ = dir_ + "\\mount.log";
};

TEST_F(MountedPath, ANodesPathResolvesToItsMountedDirectory) {
  struct Case {
    const char* spec;
    std::string local;
  } cases[] = {
      {"projnode:/usr/proj", root_ + "\\usr\\proj"},
      {"\\\\projnode\\c:\\data", root_ + "\\c\\data"},
      {"projnode:", root_},
  };
  for (const auto& c : cases) {
    LocalPath local{};
    EXPECT_EQ(resolve_path(c.spec, local, 0), 1) << c.spec;
    EXPECT_EQ(std::string(local.data()), c.local) << c.spec;
  }
  auto log = testkit::read_lines(log_);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0],
            "mount node=projnode path=/usr/proj flags=0 result=1 local=" + root_ + "\\usr\\proj");
  EXPECT_EQ(log[1],
            "mount node=projnode path=c:\\data flags=0 result=1 local=" + root_ + "\\c\\data");
}

TEST_F(MountedPath, AMountWhoseLocalPathIsMissingDoesNotResolve) {
  struct Case {
    const char* spec;
    const char* mount_result;
  } cases[] = {
      {"projnode:/usr/none", "result=1"},   // mounted, but nothing is there
      {"othernode:/usr/proj", "result=0"},  // not a node the library knows
  };
  for (const auto& c : cases) {
    LocalPath local;
    local.fill('#');
    EXPECT_EQ(resolve_path(c.spec, local, 0), 0) << c.spec;
    for (char ch : local) ASSERT_EQ(ch, '#') << c.spec;
  }
  auto log = testkit::read_lines(log_);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find(cases[0].mount_result), std::string::npos) << log[0];
  EXPECT_NE(log[1].find(cases[1].mount_result), std::string::npos) << log[1];
}

TEST_F(MountedPath, AFileOnANodeGetsItsMountedDirectory) {
  std::array<char, 256> buffer{};
  std::strcpy(buffer.data(), "projnode:/usr/proj/file.dgn");
  ASSERT_EQ(resolve_file_path(buffer), 1);
  EXPECT_EQ(std::string(buffer.data()), root_ + "\\usr\\proj\\file.dgn");

  // The mounted directory is longer than the text was: a buffer that held the
  // text but cannot hold the rebuilt path is left as it was.
  const std::string text = "projnode:/usr/proj/file.dgn";
  std::array<char, 40> small{};
  std::strcpy(small.data(), text.c_str());
  ASSERT_LT(text.size() + 1, small.size());
  ASSERT_GT(root_.size() + 19, small.size());
  EXPECT_EQ(resolve_file_path(small), 0);
  EXPECT_EQ(std::string(small.data()), text);
}

}  // namespace
