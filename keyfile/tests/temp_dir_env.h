// Tests whose operations use the temporary directory: TEMP names a directory
// of the test's own ("tmp", relative, so that temporary names stay short),
// TMP is unset, and the directory must be empty when the test ends.
#pragma once
#include <string>
#include <vector>

#include "keyfile_test_env.h"

namespace kftest {

inline constexpr char kTempDir[] = "tmp";

class TempDirTest : public KeyfileTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The names in a directory, sorted.
std::vector<std::string> dir_entries(const std::string& dir);

}  // namespace kftest
