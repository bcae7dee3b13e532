// split_path_spec with this computer's name, and resolve_path and
// resolve_file_path on local paths and this computer's UNC paths (which the
// mount library takes as they stand), with and without their message boxes.
#include "common/path_resolve.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstring>
#include <string>
#include <thread>

#include "path_spec_cases.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/uidriver.h"

namespace {

namespace ui = testkit::ui;

TEST(SplitPathSpec, APlainUncPathBelongsToThisComputer) {
  const std::string me = testkit::computer_name();
  ASSERT_FALSE(me.empty());
  for (const auto& c : path_spec_test::split_cases(me)) {
    std::array<char, NODE_NAME_SIZE> node;
    std::array<char, SPLIT_PATH_SIZE> path;
    node.fill('#');
    path.fill('#');
    EXPECT_EQ(split_path_spec(c.spec.c_str(), node, path), c.valid ? 1 : 0) << c.spec;
    EXPECT_EQ(std::string(node.data()), c.node) << c.spec;
    EXPECT_EQ(std::string(path.data()), c.path) << c.spec;
  }
}

// An out buffer that shows whether anything was written into it.
LocalPath untouched() {
  LocalPath local;
  local.fill('#');
  return local;
}

bool is_untouched(const LocalPath& local) {
  for (char c : local) {
    if (c != '#') return false;
  }
  return true;
}

class ResolvePath : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testkit::fresh_dir();
    log_ = dir_ + "\\mount.log";
    SetEnvironmentVariableA("QARNMOUNT_LOG", log_.c_str());
    SetCurrentDirectoryA(dir_.c_str());
  }
  void TearDown() override { SetEnvironmentVariableA("QARNMOUNT_LOG", nullptr); }
  std::string dir_, log_;
};

TEST_F(ResolvePath, ALocalPathThatExistsIsTakenAsItStands) {
  testkit::make_dirs(dir_ + "\\proj");
  testkit::write_file(dir_ + "\\proj\\file.dgn", "");
  // dir_ without its drive letter: from the root of the current drive (dir_'s).
  for (std::string spec : {dir_ + "\\proj", dir_ + "\\proj\\", dir_ + "\\proj\\file.dgn",
                           std::string("c:"), std::string("c:\\"), dir_.substr(2)}) {
    LocalPath local = untouched();
    EXPECT_NE(resolve_path(spec.c_str(), local, 0), 0) << spec;
    EXPECT_EQ(std::string(local.data()), spec);
  }
  EXPECT_TRUE(testkit::read_lines(log_).empty()) << "a local path is not mounted";
}

TEST_F(ResolvePath, FailuresLeaveTheOutBufferAlone) {
  for (std::string spec :
       {dir_ + "\\missing", std::string("q:\\no\\drive"), std::string(""), std::string("/usr/proj"),
        std::string("c:dir"), "c:\\" + std::string(253, 'x')}) {
    LocalPath local = untouched();
    EXPECT_EQ(resolve_path(spec.c_str(), local, 0), 0) << spec;
    EXPECT_TRUE(is_untouched(local)) << spec;
  }
  LocalPath local = untouched();
  EXPECT_EQ(resolve_path(nullptr, local, 0), 0);
  EXPECT_TRUE(is_untouched(local));
}

TEST_F(ResolvePath, AUncPathIsMountedThenTestedForExistence) {
  // The mount library takes this computer's UNC path as it stands and says so
  // (result 1); the path does not exist, so the resolution fails all the same.
  std::string me = testkit::computer_name();
  LocalPath local = untouched();
  EXPECT_EQ(resolve_path("\\\\server\\share\\proj", local, 0), 0);
  EXPECT_TRUE(is_untouched(local));
  auto log = testkit::read_lines(log_);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "mount node=" + me +
                " path=\\\\server\\share\\proj flags=0 result=1 local=\\\\server\\share\\proj");

  // The same through this computer's name written out, on a path that exists.
  std::string spec = me + ":" + dir_;
  ASSERT_GE(me.size(), 2u);
  EXPECT_EQ(resolve_path(spec.c_str(), local, 0), 1);
  EXPECT_EQ(std::string(local.data()), dir_);
}

// Runs resolve_path with its messages on another thread and reads the box.
ui::MessageBoxInfo resolve_with_box(const std::string& spec) {
  int result = -1;
  LocalPath local = untouched();
  std::thread t([&] { result = resolve_path(spec.c_str(), local, 1); });
  auto box = ui::wait_message_box(GetCurrentProcessId(), "Directory Path problem");
  EXPECT_TRUE(box) << spec;
  if (box) {
    EXPECT_TRUE(ui::answer(*box, IDOK));
  }
  t.join();
  EXPECT_EQ(result, 0) << spec;
  EXPECT_TRUE(is_untouched(local)) << spec;
  return box.value_or(ui::MessageBoxInfo{});
}

TEST_F(ResolvePath, AskedForMessagesItNamesThePathSpec) {
  const std::string syntax =
      " had a syntax error and could not be parsed.  Please enter path again.";
  const std::string access =
      " could not be located or had no read access.  Please enter path again.";
  struct Case {
    std::string spec;
    std::string text;
  } cases[] = {
      {"/usr/proj", "'/usr/proj'" + syntax},
      {"", "''" + syntax},
      {dir_ + "\\missing", "'" + dir_ + "\\missing'" + access},
      {"\\\\server\\share", "'\\\\server\\share'" + access},  // mounted, but not there
  };
  for (const auto& c : cases) {
    auto box = resolve_with_box(c.spec);
    EXPECT_EQ(box.text, c.text);
    EXPECT_STREQ(ui::icon_name(box.icon), "error");
    EXPECT_EQ(box.button_texts(), "OK");
  }
}

TEST_F(ResolvePath, FileNamesKeepTheirResolvedDirectory) {
  testkit::make_dirs(dir_ + "\\dir");
  const std::string name127(127, 'f');
  struct Case {
    std::string text;
    int result;
    std::string after;
  } cases[] = {
      {dir_ + "\\dir\\file.dgn", 1, dir_ + "\\dir\\file.dgn"},
      {dir_ + "\\dir\\" + name127, 1, dir_ + "\\dir\\" + name127},
      {dir_ + "\\dir\\" + name127 + "f", 0, dir_ + "\\dir\\" + name127 + "f"},  // name over 127
      {dir_ + "\\missing\\file.dgn", 0, dir_ + "\\missing\\file.dgn"},
      {"c:\\file.dgn", 1, "c:\\file.dgn"},
      {"\\file.dgn", 0, "\\file.dgn"},  // its directory part is empty
      {"file.dgn", 0, "file.dgn"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    std::array<char, 1024> buffer{};
    std::memcpy(buffer.data(), c.text.c_str(), c.text.size() + 1);
    EXPECT_EQ(resolve_file_path(buffer), c.result) << c.text;
    EXPECT_EQ(std::string(buffer.data()), c.after) << c.text;
  }
}

}  // namespace
