// Directory streams: a snapshot of the names at open, lower-cased unless the
// volume searches case-sensitively, walked by readdir, telldir, seekdir and
// rewinddir.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "platform.h"
#include "port/nt_dir.h"
#include "testenv.h"

namespace {

using Names = std::vector<std::string>;

#ifdef _WIN32
constexpr bool kLowerCases = true;  // Wine's drives do not search case-sensitively
#else
constexpr bool kLowerCases = false;  // the host's file systems do
#endif

std::string expected_case(std::string s) {
  if (kLowerCases) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return s;
}

Names sorted(Names names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The rest of the stream's names, checking each entry's length.
Names read_rest(nt_dir* dir) {
  Names names;
  while (nt_dirent* entry = nt_readdir(dir)) {
    EXPECT_EQ(entry->d_namlen, static_cast<int32_t>(std::strlen(entry->d_name)));
    names.emplace_back(entry->d_name);
  }
  return names;
}

// All names of a directory, or none when it cannot be opened.
Names list(const std::string& name) {
  nt_dir* dir = nt_opendir(name.c_str());
  if (!dir) return {};
  Names names = read_rest(dir);
  nt_closedir(dir);
  return names;
}

class DirStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::install();
    blocks_ = harness::outstanding_blocks();
    dir_ = testenv::fresh_dir();
    testenv::write_file(at("Alpha.TXT"), "a");
    testenv::write_file(at("beta"), "b");
    testenv::make_dir(at("Sub"));
  }
  void TearDown() override { EXPECT_EQ(harness::outstanding_blocks(), blocks_); }
  std::string at(const std::string& name) const { return testenv::join(dir_, name); }

  std::string dir_;
  long blocks_ = 0;
};

TEST_F(DirStreams, ListEveryNameWithTheVolumesCase) {
  EXPECT_EQ(sorted(list(dir_)), sorted({".", "..", expected_case("Alpha.TXT"), "beta", expected_case("Sub")}));
  EXPECT_EQ(sorted(list(at("Sub"))), (Names{".", ".."}));
}

TEST_F(DirStreams, HoldTheNamesOfTheirOpening) {
  nt_dir* dir = nt_opendir(dir_.c_str());
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(dir->count, 5u);
  testenv::write_file(at("later"), "c");
  Names names = read_rest(dir);
  nt_closedir(dir);
  EXPECT_EQ(std::count(names.begin(), names.end(), "later"), 0);
  Names again = list(dir_);
  EXPECT_EQ(std::count(again.begin(), again.end(), "later"), 1);
}

TEST_F(DirStreams, TellSeekAndRewind) {
  nt_dir* dir = nt_opendir(dir_.c_str());
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(nt_telldir(dir), 1);
  std::string first = nt_readdir(dir)->d_name;
  long second = nt_telldir(dir);
  EXPECT_EQ(second, 2);
  Names rest = read_rest(dir);
  ASSERT_EQ(rest.size(), 4u);
  // at the end: position 0, and seeking there leaves nothing
  EXPECT_EQ(nt_telldir(dir), 0);
  EXPECT_EQ(nt_readdir(dir), nullptr);
  nt_seekdir(dir, 0);
  EXPECT_EQ(nt_readdir(dir), nullptr);
  // a saved position replays from there
  nt_seekdir(dir, second);
  EXPECT_EQ(read_rest(dir), rest);
  nt_rewinddir(dir);
  EXPECT_EQ(nt_readdir(dir)->d_name, first);
  // numbers that are no position of the stream leave nothing to read
  for (long wrong : {-1L, 6L, 123456789L}) {
    nt_rewinddir(dir);
    nt_seekdir(dir, wrong);
    EXPECT_EQ(nt_telldir(dir), 0) << wrong;
    EXPECT_EQ(nt_readdir(dir), nullptr) << wrong;
  }
  nt_closedir(dir);
}

TEST_F(DirStreams, NumberTheReadsOfTheWholeRun) {
  nt_dir* a = nt_opendir(dir_.c_str());
  nt_dir* b = nt_opendir(at("Sub").c_str());
  ASSERT_TRUE(a && b);
  uint32_t start = dir_ino;
  EXPECT_EQ(nt_readdir(a)->d_ino, static_cast<uint16_t>(start));
  EXPECT_EQ(nt_readdir(b)->d_ino, static_cast<uint16_t>(start + 1));
  EXPECT_EQ(nt_readdir(a)->d_ino, static_cast<uint16_t>(start + 2));
  EXPECT_EQ(dir_ino, start + 3);
  nt_closedir(a);
  nt_closedir(b);
}

TEST_F(DirStreams, RefuseWhatIsNoListableDirectory) {
  EXPECT_EQ(nt_opendir(at("missing").c_str()), nullptr);
  EXPECT_EQ(nt_opendir(at("beta").c_str()), nullptr);
  EXPECT_EQ(nt_opendir((dir_ + "/").c_str()), nullptr);  // a separator at the end
  EXPECT_EQ(nt_opendir((dir_ + "\\").c_str()), nullptr);
  EXPECT_EQ(nt_opendir(""), nullptr);
  // a name of any length
  std::string endless = testenv::join(dir_, std::string(5000, 'x'));
  EXPECT_EQ(nt_opendir(endless.c_str()), nullptr);
}

#ifdef _WIN32
TEST_F(DirStreams, TakeEitherSeparatorAndDriveRoots) {
  std::string forward = dir_;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  EXPECT_EQ(list(forward), list(dir_));
  EXPECT_FALSE(list(dir_).empty());

  // the root of drive C, with either separator, as the system lists it
  Names root;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("c:\\*", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do root.push_back(expected_case(found.cFileName));
  while (FindNextFileA(search, &found));
  FindClose(search);
  EXPECT_EQ(sorted(list("c:\\")), sorted(root));
  EXPECT_EQ(sorted(list("c:/")), sorted(root));
  EXPECT_EQ(nt_opendir("c:\\windows\\"), nullptr);
  EXPECT_EQ(nt_opendir("c:/windows/"), nullptr);
}
#else
TEST_F(DirStreams, ListTheRoot) {
  Names root = list("/");
  EXPECT_NE(std::find(root.begin(), root.end(), "tmp"), root.end());
  EXPECT_NE(std::find(root.begin(), root.end(), ".."), root.end());
}
#endif

}  // namespace
