/*
 * Builds the tests' paths from directories fixed at compile time by macros, all in backslash form.
 * The artifact directory is created but keeps its contents, while a fresh directory is emptied
 * first.
 */
#include "testkit/paths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "testkit/files.h"

namespace testkit {

std::string to_windows(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

std::string bin_dir() { return to_windows(QARN_TEST_BIN_DIR); }

std::string bin_path(std::string_view file) {
  return bin_dir() + "\\" + std::string(file);
}

std::string source_path(std::string_view relative) {
  return to_windows(std::string(QARN_TEST_SOURCE_DIR) + "/" + std::string(relative));
}

std::string artifact_dir() {
  std::string dir = to_windows(QARN_TEST_ARTIFACT_DIR);
  make_dirs(dir);
  return dir;
}

std::string fresh_dir(std::string_view suffix) {
  std::string name = "test";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name = std::string(info->test_suite_name()) + "." + info->name();
  }
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') c = '_';
  }
  // Suite "S", test "T/0" and suffix "b" give "S.T_0-b". Calls with the same suffix in one test
  // name the same directory, so the second wipes the first.
  if (!suffix.empty()) name += "-" + std::string(suffix);
  std::string dir = to_windows(QARN_TEST_WORK_DIR) + "\\" + name;
  remove_tree(dir);
  make_dirs(dir);
  return dir;
}

std::string computer_name() {
  char buf[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // Goes in as the buffer's size and comes back as the name's length without the null.
  DWORD n = sizeof buf;
  if (!GetComputerNameA(buf, &n)) return {};
  return std::string(buf, n);
}

}  // namespace testkit
