// Adding, deleting and updating projects in proj_file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

#include "temp_dir_env.h"
#include "keyfile/project_list.h"
#include "keyfile/tests/support/tree_checker.h"

namespace kftest {
namespace {

using namespace keyfile;
using ProjectUpdatesTest = TempDirTest;

// Builds fixed-size project records, sends them through the project calls on a real file and
// judges the result by return value, kf_last_error, the listed names and the file itself. For
// refusals, a byte image taken before the call is compared with one taken after it, so even a
// stray header write shows. Header words 4, 5 and 8 serve as record count, capacity and end of
// node area. Calls take a path rather than a handle, so each one has to open and close the file
// itself, which is also tested.
ProjectRecord project(const std::string& name, char fill = 'd') {
  ProjectRecord r;
  // Filling the whole record first gives every byte behind the name a known value, so two versions
  // of a record can be told apart by their fill.
  std::memset(&r, fill, sizeof r);
  // The copy may run past the name field: of 25 characters, the 21st lands in name_end and the
  // last four in data.
  std::memcpy(reinterpret_cast<char*>(&r), name.data(), std::min(name.size(), sizeof r));
  // A name of 20 or more characters gets no NUL here, so its end has to come from the size of the
  // field.
  if (name.size() < sizeof r.name) r.name[name.size()] = '\0';
  return r;
}

std::vector<std::string> listed(const std::string& path = "proj_file") {
  ProjectNameArray names;
  int count = 0;
  // A failed listing looks like an empty one, so comparing with a non-empty list also checks the
  // return code.
  if (list_project_names(path, count, names) != 1) return {};
  return std::vector<std::string>(names.begin(), names.begin() + count);
}

void expect_sound_at(const std::string& path) {
  const TreeReport rep = check_tree_file(path);
  EXPECT_TRUE(rep.ok()) << rep.text();
}
void expect_sound() { expect_sound_at("proj_file"); }

TEST_F(ProjectUpdatesTest, The51stAddGrowsTheFile) {
  ASSERT_EQ(create_project_file("proj_file"), 1);
  // P100 to P149 fill the capacity of 50 exactly, without growth.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(add_project("proj_file", project("P" + std::to_string(100 + i))), 1);
  EXPECT_EQ(header_words("proj_file")[5], 50);
  ASSERT_EQ(add_project("proj_file", project("P150")), 1);
  const auto w = header_words("proj_file");
  // One growth step of 5 gives 50 + 5 = 55 slots, of which 51 are used.
  EXPECT_EQ(w[5], 55);
  EXPECT_EQ(w[8], 7120);
  EXPECT_EQ(w[4], 51);
  expect_sound();
}

TEST_F(ProjectUpdatesTest, ThreeHundredProjectsInOneProcess) {
  ASSERT_EQ(create_project_file("proj_file"), 1);
  for (int i = 0; i < 300; ++i) {
    // 10007 is prime, so the 300 remainders are distinct and no add meets a duplicate. The numbers
    // arrive scattered: 0, 7919, 5831, 3743.
    ASSERT_EQ(add_project("proj_file", project("PROJECT-" + std::to_string((i * 7919) % 10007))), 1) << i;
  }
  const auto w = header_words("proj_file");
  // The 250 adds beyond the first 50 take 50 growth steps of 5, which ends at exactly 300.
  EXPECT_EQ(w[5], 300);
  EXPECT_EQ(w[8], 37132);
  EXPECT_EQ(w[4], 300);
  expect_sound();
  // One listing stops at 100 names although 300 are stored.
  EXPECT_EQ(listed().size(), 100u);
}

TEST_F(ProjectUpdatesTest, AddDeleteUpdate) {
  ASSERT_EQ(create_project_file("proj_file"), 1);
  for (const char* n : {"north", "south", "east"}) ASSERT_EQ(add_project("proj_file", project(n)), 1);
  EXPECT_EQ(listed(), (std::vector<std::string>{"east", "north", "south"}));

  const std::string before = read_bytes("proj_file");
  // The fill 'x' differs from the stored 'd', so an overwrite by the refused add would show in the
  // byte comparison.
  EXPECT_EQ(add_project("proj_file", project("north", 'x')), 0);
  EXPECT_EQ(kf_last_error, KF_ERR_DUPLICATE);
  EXPECT_TRUE(read_bytes("proj_file") == before);

  EXPECT_EQ(delete_project("proj_file", "west"), 0);
  EXPECT_EQ(kf_last_error, KF_ERR_NOT_FOUND);
  EXPECT_EQ(update_project("proj_file", project("west")), 0);
  EXPECT_EQ(kf_last_error, KF_ERR_NOT_FOUND);
  EXPECT_TRUE(read_bytes("proj_file") == before);

  ASSERT_EQ(update_project("proj_file", project("south", 'u')), 1);
  ProjectRecord found;
  ASSERT_EQ(find_project("proj_file", "south", found), 1);
  EXPECT_EQ(std::string(found.data, sizeof found.data), std::string(sizeof found.data, 'u'));

  ASSERT_EQ(delete_project("proj_file", "north"), 1);
  EXPECT_EQ(listed(), (std::vector<std::string>{"east", "south"}));
  expect_sound();
}

TEST_F(ProjectUpdatesTest, NamesAsStored) {
  ASSERT_EQ(create_project_file("proj_file"), 1);
  // 25 characters: stored under the first 20.
  ASSERT_EQ(add_project("proj_file", project("ABCDEFGHIJKLMNOPQRSTUVWXY")), 1);
  ProjectRecord found;
  ASSERT_EQ(find_project("proj_file", "ABCDEFGHIJKLMNOPQRST", found), 1);
  // This byte held the 'U' of the given name; the add stores a NUL there and leaves data alone.
  EXPECT_EQ(found.name_end, '\0');
  EXPECT_EQ(std::string(found.data, 4), "VWXY") << "the rest of the record as given";
  // Exactly 20 characters and no NUL among them: measured within 20 bytes.
  ProjectRecord full = project("TWENTYCHARACTERSLONG", 'q');
  // name_end holds 'q' here, so measuring past 20 bytes would lengthen the name.
  ASSERT_EQ(add_project("proj_file", full), 1);
  EXPECT_EQ(listed(), (std::vector<std::string>{"ABCDEFGHIJKLMNOPQRST", "TWENTYCHARACTERSLONG"}));
  expect_sound();
}

TEST_F(ProjectUpdatesTest, UnlistableNamesAreRefused) {
  ASSERT_EQ(create_project_file("proj_file"), 1);
  ASSERT_EQ(add_project("proj_file", project("kept")), 1);
  const std::string before = read_bytes("proj_file");
  // The last literal is split because "\x01c" would be read as one longer hex escape.
  for (const std::string& name : {std::string(""), std::string("    "), std::string(20, ' '),
                                  std::string("  \x10low"), std::string("\x01" "ctl")}) {
    EXPECT_EQ(add_project("proj_file", project(name)), 0) << name;
    EXPECT_TRUE(read_bytes("proj_file") == before) << name;
  }
  EXPECT_EQ(add_project("proj_file", project(" lead")), 1) << "a leading blank before a letter is listed";
  // A blank sorts before 'k', so " lead" comes first.
  EXPECT_EQ(listed(), (std::vector<std::string>{" lead", "kept"}));
}

TEST_F(ProjectUpdatesTest, MissingFileGivesZero) {
  EXPECT_EQ(add_project("proj_file", project("a")), 0);
  EXPECT_EQ(delete_project("proj_file", "a"), 0);
  EXPECT_EQ(update_project("proj_file", project("a")), 0);
  EXPECT_EQ(kf_last_error, KF_ERR_NO_FILE);
}

// True when no handle holds the file: it can be renamed away and back (on
// Windows a file open in this process cannot).
bool not_held(const std::string& path) {
  // POSIX lets an open file be renamed, so there the descriptor comparison in the test is what
  // reveals a leak.
  if (std::rename(path.c_str(), "moved_away") != 0) return false;
  return std::rename("moved_away", path.c_str()) == 0;
}

TEST_F(ProjectUpdatesTest, EveryCallClosesTheFileAfterAFailure) {
  ASSERT_EQ(create_project_file("proj_file"), 1);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(add_project("proj_file", project("P" + std::to_string(100 + i))), 1);
  // A growth figure of 0: the 51st add is refused inside the insert.
  std::string bytes = read_bytes("proj_file");
  // Byte 24 is header word 6, the growth figure.
  bytes.replace(24, 4, le32(0));
  write_bytes("proj_file", bytes);
  struct Case {
    const char* name;
    std::function<int()> call;
  };
  // P120 is among the stored P100 to P149 and P999 is not, so the second case gets past the
  // duplicate check and fails for lack of room.
  const Case cases[] = {
      {"duplicate add", [] { return add_project("proj_file", project("P120", 'x')); }},
      {"add at capacity without growth", [] { return add_project("proj_file", project("P999")); }},
      {"absent delete", [] { return delete_project("proj_file", "west"); }},
      {"absent update", [] { return update_project("proj_file", project("west")); }},
  };
  for (const Case& c : cases) {
    // A leaked descriptor would occupy this number, and the next probe would give a higher one.
    const int fd = next_free_fd();
    EXPECT_EQ(c.call(), 0) << c.name;
    EXPECT_EQ(next_free_fd(), fd) << c.name << ": a descriptor left open";
    EXPECT_TRUE(not_held("proj_file")) << c.name;
    EXPECT_TRUE(read_bytes("proj_file") == bytes) << c.name;
  }
}

#ifndef _WIN32
// A tmpfs of 64 KiB mounted for the test (root only), unmounted after it.
class FullDisk {
 public:
  explicit FullDisk(const std::string& dir) : dir_(dir) {
    std::filesystem::create_directory(dir);
    // Without the right to mount, this stays false and the directory is an ordinary one; the test
    // must ask mounted() before filling it.
    mounted_ = mount("none", dir.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~FullDisk() {
    // MNT_DETACH detaches the mount even if a file in it is still open. This runs when the test
    // body ends, before the fixture's TearDown.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Fills the file system with a filler file up to `pages` free pages.
  bool leave_free(int pages) {
    const std::string filler = dir_ + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const std::string page(4096, 'f');
    off_t size = 0;
    while (::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) size += 4096;
    // The filler first takes all the room, then gives back whole pages. If 13 pages fitted, size
    // is 53248, and asking for 4 cuts it to 36864.
    const bool cut = ::ftruncate(fd, size - static_cast<off_t>(pages) * 4096) == 0;
    ::close(fd);
    // The word struct is required, since a function of the same name hides the type.
    struct statvfs st {};
    // The free count is confirmed by the file system itself, so a wrong page size fails the setup
    // instead of skewing the test.
    return cut && statvfs(dir_.c_str(), &st) == 0 && st.f_bavail == static_cast<fsblkcnt_t>(pages);
  }
  void empty() { std::filesystem::remove(dir_ + "/filler"); }

 private:
  std::string dir_;
  bool mounted_ = false;
};

TEST_F(ProjectUpdatesTest, The51stAddOnAFullDiskChangesNothing) {
  FullDisk disk("full");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  // The project calls get the backslash form while the helpers read full/proj_file; both must
  // reach the same file.
  const std::string path = "full\\proj_file";
  ASSERT_EQ(create_project_file(path), 1);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(add_project(path, project("P" + std::to_string(100 + i))), 1);
  const std::string before = read_bytes("full/proj_file");
  const std::vector<std::string> names = listed(path);
  ASSERT_EQ(names.size(), 50u);
  // The grown copy needs four pages beside the file's three.
  for (int pages : {0, 1, 2, 3}) {
    ASSERT_TRUE(disk.leave_free(pages)) << pages;
    EXPECT_EQ(add_project(path, project("P150")), 0) << pages << " free pages";
    EXPECT_TRUE(read_bytes("full/proj_file") == before) << pages << " free pages";
    EXPECT_EQ(listed(path), names) << pages << " free pages";
    // No half-written copy may stay behind in the directory after a failed growth.
    EXPECT_EQ(dir_entries("full"), (std::vector<std::string>{"filler", "proj_file"})) << pages << " free pages";
    disk.empty();
  }
  ASSERT_TRUE(disk.leave_free(4));
  EXPECT_EQ(add_project(path, project("P150")), 1) << "room for the copy";
  EXPECT_EQ(listed(path).size(), 51u);
  disk.empty();
  expect_sound_at("full/proj_file");
}
#endif

}  // namespace
}  // namespace kftest
