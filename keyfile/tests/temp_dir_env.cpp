/*
 * Points TEMP at a directory of the test's own before it runs and checks afterwards that nothing
 * is left in it.
 */
#include "temp_dir_env.h"

#include <algorithm>
#include <filesystem>

namespace kftest {

void TempDirTest::SetUp() {
  KeyfileTest::SetUp();
  std::filesystem::create_directory(kTempDir);
  set_env("TEMP", kTempDir);
  unset_env("TMP");
}

void TempDirTest::TearDown() {
  EXPECT_EQ(dir_entries(kTempDir), std::vector<std::string>{}) << "a temporary file was left behind";
  KeyfileTest::TearDown();
}

std::vector<std::string> dir_entries(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error code keeps a missing directory from throwing; it then lists as empty.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kftest
