// Adding, deleting and updating projects in proj_file.
#include <algorithm>
#include <cstring>

#include "temp_dir_env.h"
#include "keyfile/project_list.h"
#include "keyfile/tests/support/tree_checker.h"

namespace kftest {
namespace {

using namespace keyfile;
using ProjectUpdatesTest = TempDirTest;

// Builds a record as a caller might pass it, with no blank padding: the name, a NUL if it is
// shorter than 20 characters, then the fill letter. A longer name runs on into name_end and data:
// of 25 letters the 21st lands in name_end and the last four open data.
ProjectRecord project(const std::string& name, char fill = 'd') {
  ProjectRecord r;
  std::memset(&r, fill, sizeof r);
  std::memcpy(reinterpret_cast<char*>(&r), name.data(), std::min(name.size(), sizeof r));
  if (name.size() < sizeof r.name) r.name[name.size()] = '\0';
  return r;
}

std::vector<std::string> listed() {
  ProjectNameArray names;
  int count = 0;
  // A failed listing also gives an empty vector, so the tests compare against lists that are not
  // empty.
  if (list_project_names("proj_file", count, names) != 1) return {};
  return std::vector<std::string>(names.begin(), names.begin() + count);
}

void expect_sound() {
  const TreeReport rep = check_tree_file("proj_file");
  EXPECT_TRUE(rep.ok()) << rep.text();
}

TEST_F(ProjectUpdatesTest, The51stAddGrowsTheFile) {
  ASSERT_EQ(create_project_file("proj_file"), 1);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(add_project("proj_file", project("P" + std::to_string(100 + i))), 1);
  // Fifty records fill the file without growing it; growth happens on the add that finds it full.
  EXPECT_EQ(header_words("proj_file")[5], 50);
  ASSERT_EQ(add_project("proj_file", project("P150")), 1);
  const auto w = header_words("proj_file");
  EXPECT_EQ(w[5], 55);
  // Capacity 55 gives 55 / 2 + 2 = 29 node slots, and 44 + 29 * 244 = 7120. The node area gets
  // longer, so the records behind it have to make room.
  EXPECT_EQ(w[8], 7120);
  EXPECT_EQ(w[4], 51);
  expect_sound();
}

TEST_F(ProjectUpdatesTest, ThreeHundredProjectsInOneProcess) {
  ASSERT_EQ(create_project_file("proj_file"), 1);
  for (int i = 0; i < 300; ++i) {
    // 10007 is prime, so the 300 names are distinct. Each call is given the path, not a handle;
    // one descriptor left open per call would add up, and reads refuse descriptors above 128.
    ASSERT_EQ(add_project("proj_file", project("PROJECT-" + std::to_string((i * 7919) % 10007))), 1) << i;
  }
  const auto w = header_words("proj_file");
  EXPECT_EQ(w[5], 300);
  // Fifty growths of 5 lead from 50 to 300, which gives 152 slots: 44 + 152 * 244 = 37132.
  EXPECT_EQ(w[8], 37132);
  EXPECT_EQ(w[4], 300);
  expect_sound();
  // The listing stops at its limit of 100 names although 300 are stored.
  EXPECT_EQ(listed().size(), 100u);
}

TEST_F(ProjectUpdatesTest, AddDeleteUpdate) {
  ASSERT_EQ(create_project_file("proj_file"), 1);
  for (const char* n : {"north", "south", "east"}) ASSERT_EQ(add_project("proj_file", project(n)), 1);
  EXPECT_EQ(listed(), (std::vector<std::string>{"east", "north", "south"}));

  const std::string before = read_bytes("proj_file");
  // The other fill letter makes this a different record under the same name, so overwriting the
  // stored one would change the file's bytes.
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
  // Only the fill was changed, so 83 times 'u' shows that the whole data part was replaced, not
  // just the name.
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
  // The 21st letter, "U", was in this byte when the record was passed in; storing it puts the
  // terminator there.
  EXPECT_EQ(found.name_end, '\0');
  EXPECT_EQ(std::string(found.data, 4), "VWXY") << "the rest of the record as given";
  // Exactly 20 characters and no NUL among them: measured within 20 bytes.
  ProjectRecord full = project("TWENTYCHARACTERSLONG", 'q');
  // Here name_end and data hold 'q', so looking for the end of the name beyond 20 bytes would take
  // in fill letters.
  ASSERT_EQ(add_project("proj_file", full), 1);
  EXPECT_EQ(listed(), (std::vector<std::string>{"ABCDEFGHIJKLMNOPQRST", "TWENTYCHARACTERSLONG"}));
  expect_sound();
}

TEST_F(ProjectUpdatesTest, UnlistableNamesAreRefused) {
  ASSERT_EQ(create_project_file("proj_file"), 1);
  ASSERT_EQ(add_project("proj_file", project("kept")), 1);
  const std::string before = read_bytes("proj_file");
  // Padded to 20 bytes, each of these is equal to or below the all-blank key, where a fresh scan
  // starts, so it would be stored but never listed. "\x01" is split from "ctl" because the hex
  // escape would otherwise swallow the "c".
  for (const std::string& name : {std::string(""), std::string("    "), std::string(20, ' '),
                                  std::string("  \x10low"), std::string("\x01" "ctl")}) {
    EXPECT_EQ(add_project("proj_file", project(name)), 0) << name;
    EXPECT_TRUE(read_bytes("proj_file") == before) << name;
  }
  EXPECT_EQ(add_project("proj_file", project(" lead")), 1) << "a leading blank before a letter is listed";
  EXPECT_EQ(listed(), (std::vector<std::string>{" lead", "kept"}));
}

TEST_F(ProjectUpdatesTest, MissingFileGivesZero) {
  EXPECT_EQ(add_project("proj_file", project("a")), 0);
  EXPECT_EQ(delete_project("proj_file", "a"), 0);
  EXPECT_EQ(update_project("proj_file", project("a")), 0);
  EXPECT_EQ(kf_last_error, KF_ERR_NO_FILE);
}

}  // namespace
}  // namespace kftest
