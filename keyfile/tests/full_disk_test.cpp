// Win32: changes on a real full disk (a small tmpfs that ctest mounts around
// these tests, reached through Wine's drive Z:). A growth whose copy cannot be
// made and an update whose new copy cannot be appended are refused and leave
// the file byte for byte as it was.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "keyfile_test_env.h"
#include "keyfile/project_list.h"
#include "keyfile/tests/support/tree_checker.h"

namespace kftest {
namespace {

using namespace keyfile;

const std::string kDisk = QARN_FULL_DISK_ROOT;

// Both tests run on one shared file system, so SetUp empties it before each body. fill() then
// takes all remaining space, and that makes the next growth or append fail.
class FullDiskTest : public KeyfileTest {
 protected:
  void SetUp() override {
    KeyfileTest::SetUp();
    ULARGE_INTEGER free{}, total{};
    // fill() writes until the system takes no more, so a body run on a large file system would
    // fill all of it. A failed query or a total above 1 MiB skips the test.
    if (!GetDiskFreeSpaceExA((kDisk + "\\").c_str(), &free, &total, nullptr) || total.QuadPart > 1024 * 1024) {
      GTEST_SKIP() << "no small file system at " << kDisk << " (it needs root to mount)";
    }
    // A filler left by an earlier run would leave no room for the keyed file the test has to build
    // first.
    for (const auto& e : std::filesystem::directory_iterator(kDisk)) std::filesystem::remove_all(e.path());
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(kDisk, ec)) std::filesystem::remove_all(e.path(), ec);
    KeyfileTest::TearDown();
  }
  std::string at(const char* name) const { return kDisk + "\\" + name; }
  // Writes a filler until the file system takes no more.
  void fill() {
    HANDLE h = CreateFileA(at("filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const std::string page(4096, 'f');
    DWORD n = 0;
    while (WriteFile(h, page.data(), static_cast<DWORD>(page.size()), &n, nullptr) && n == page.size()) {
    }
    // The page loop stops with less than a page free. Halving the size down to single bytes takes
    // up the rest: 700 free bytes go as 512, 128, 32, 16, 8 and 4.
    for (DWORD size = 512; size > 0; size /= 2) {
      while (WriteFile(h, page.data(), size, &n, nullptr) && n == size) {
      }
    }
    CloseHandle(h);
  }
  std::vector<std::string> names(const std::string& path) {
    ProjectNameArray list;
    int count = 0;
    // A failed listing gives an empty vector, so a size check on the result fails for an
    // unreadable file as well as for lost names.
    if (list_project_names(path, count, list) != 1) return {};
    return std::vector<std::string>(list.begin(), list.begin() + count);
  }
};

ProjectRecord project(const std::string& name) {
  ProjectRecord r;
  // The fill gives every byte of the record a known value. The name and its NUL are written after
  // it, so the name must be shorter than the field.
  std::memset(&r, 'd', sizeof r);
  std::memcpy(r.name, name.data(), name.size());
  r.name[name.size()] = '\0';
  return r;
}

TEST_F(FullDiskTest, The51stAddIsRefusedAndChangesNothing) {
  const std::string path = at("proj_file");
  ASSERT_EQ(create_project_file(path), 1);
  // The names run from P100 to P149 and use up the room, so P150 is the first add that needs a
  // growth.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(add_project(path, project("P" + std::to_string(100 + i))), 1);
  const std::string before = read_bytes(path);
  fill();
  EXPECT_EQ(add_project(path, project("P150")), 0);
  EXPECT_TRUE(read_bytes(path) == before);
  EXPECT_EQ(names(path).size(), 50u);
  std::vector<std::string> entries;
  for (const auto& e : std::filesystem::directory_iterator(kDisk)) entries.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"filler", "proj_file"})) << "no copy left";
}

TEST_F(FullDiskTest, ALongerUpdateIsRefusedAndChangesNothing) {
  const std::string path = at("kf");
  // Three records in a capacity of 20 keep growth out of this test: only the append of the new
  // copy can fail.
  KeyedFile* kf = create_keyed_file(path, 7, KEY_STRING, 0, 8, 20, 5);
  ASSERT_NE(kf, nullptr);
  for (const char* k : {"alpha   ", "beta    ", "gamma   "}) {
    const std::string r = std::string(k) + std::string(30, 'r');
    ASSERT_EQ(insert_keyed_record(*kf, r.data(), static_cast<int32_t>(r.size())), 1);
  }
  ASSERT_EQ(close_keyed_file(kf), 1);
  const std::string before = read_bytes(path);
  fill();
  {
    Handle h = open_handle(path, 7, OPEN_UPDATE);
    ASSERT_TRUE(h);
    // The new record has 5008 bytes, more than a 4096-byte page. Slack left in the file's last
    // page therefore cannot take it.
    const std::string longer = "beta    " + std::string(5000, 'n');
    EXPECT_EQ(update_keyed_record(*h, longer.data(), static_cast<int32_t>(longer.size())), KF_ERR_OTHER);
    // The same handle must still lead to the old 38-byte record after the refusal.
    EXPECT_EQ(read_record(*h, "beta    ", "eq").record, "beta    " + std::string(30, 'r'));
    EXPECT_TRUE(read_bytes(path) == before);
  }
  // Closing can write header words, so the bytes are compared once more after the handle is gone.
  EXPECT_TRUE(read_bytes(path) == before);
  const TreeReport rep = check_tree_file(path);
  EXPECT_TRUE(rep.ok()) << rep.text();
}

}  // namespace
}  // namespace kftest
