// The parser of path specs, and the cutting and joining of a file
// path around its directory, without the system.
#include "common/path_spec.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "path_spec_cases.h"

namespace {

TEST(SplitPathSpec, EveryFormAndEveryRejectedShape) {
  for (const auto& c : path_spec_test::split_cases("THISPC")) {
    std::array<char, NODE_NAME_SIZE> node;
    std::array<char, SPLIT_PATH_SIZE> path;
    node.fill('#');
    path.fill('#');
    EXPECT_EQ(split_path_spec_for(c.spec.c_str(), "THISPC", node, path), c.valid ? 1 : 0) << c.spec;
    EXPECT_EQ(std::string(node.data()), c.node) << c.spec;
    EXPECT_EQ(std::string(path.data()), c.path) << c.spec;
  }
}

TEST(SplitPathSpec, OutputsThatDoNotFitAreRefused) {
  // vaultfront's path buffer holds 256; a null path spec is no text.
  std::array<char, NODE_NAME_SIZE> node;
  std::array<char, 8> small;
  EXPECT_EQ(split_path_spec_for("node:/usr/proj", "ME", node, small), 0);
  EXPECT_STREQ(node.data(), "");
  EXPECT_STREQ(small.data(), "");
  EXPECT_EQ(split_path_spec_for("node:/usr/pr", "ME", node, small), 1);
  EXPECT_STREQ(small.data(), "/usr/pr");
  EXPECT_EQ(split_path_spec_for(nullptr, "ME", node, small), 0);
  // A UNC path whose computer name does not fit the node buffer.
  std::array<char, 4> tiny;
  EXPECT_EQ(split_path_spec_for("\\\\server\\share", "LONGNAME", tiny, small), 0);
}

TEST(FilePath, CutAtTheLastBackslashElseTheLastSlash) {
  struct Case {
    const char* text;
    bool cut;
    const char* directory;
    const char* name;
  } cases[] = {
      {"c:\\dir\\file.dgn", true, "c:\\dir", "file.dgn"},
      {"node:/usr/x/file.dgn", true, "node:/usr/x", "file.dgn"},
      {"\\\\node\\c:\\a/b\\f", true, "\\\\node\\c:\\a/b", "f"},
      {"node:/a\\b/f", true, "node:/a", "b/f"},
      {"\\file.dgn", true, "", "file.dgn"},
      {"c:\\dir\\", true, "c:\\dir", ""},
      {"file.dgn", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    auto parts = split_file_path(c.text);
    ASSERT_EQ(parts.has_value(), c.cut) << c.text;
    if (!parts) continue;
    EXPECT_EQ(parts->directory, c.directory) << c.text;
    EXPECT_EQ(parts->name, c.name) << c.text;
  }
}

TEST(FilePath, JoinedOnlyWhenItFits) {
  std::array<char, 11> out;
  out.fill('#');
  ASSERT_TRUE(join_file_path("c:\\d", "f.dgn", out));  // 10 characters and the terminator
  EXPECT_STREQ(out.data(), "c:\\d\\f.dgn");
  out.fill('#');
  EXPECT_FALSE(join_file_path("c:\\d", "f.dgnx", out));
  for (char c : out) EXPECT_EQ(c, '#');
}

}  // namespace
