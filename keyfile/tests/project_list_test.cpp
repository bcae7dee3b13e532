// The project list on proj_file: the listing the front ends show, finding a
// project, creating the file.
#include <algorithm>
#include <filesystem>

#include "keyfile_test_env.h"
#include "keyfile/project_list.h"

namespace kftest {
namespace {

using namespace keyfile;
namespace fs = std::filesystem;

using ProjectListTest = KeyfileTest;

// Live, deleted and unreferenced records get different fill letters, so a listing that picks up a
// dead record can be told apart in the raw file. The latter two kinds are in the file, but the
// listing must not show them.
FixtureFile project_file(const std::vector<std::string>& names, int32_t capacity = 50,
                         std::vector<std::string> deleted = {}, std::vector<std::string> unreferenced = {}) {
  FixtureSpec spec;
  spec.header = project_header(capacity);
  for (const auto& n : names) spec.records.push_back(project_record(n));
  for (const auto& n : deleted) spec.deleted_records.push_back(project_record(n, 'x'));
  for (const auto& n : unreferenced) spec.unreferenced_records.push_back(project_record(n, 'u'));
  spec.shape.free_every = 5;
  return make_fixture(spec);
}

std::vector<std::string> listed(const ProjectNameArray& names, int count) {
  // The lower bound of 0 keeps a count of -1, the starting value in one test, from forming a range
  // that ends before it begins.
  return std::vector<std::string>(names.begin(), names.begin() + std::max(count, 0));
}

TEST_F(ProjectListTest, ListsTrimmedNamesInByteOrder) {
  project_file({"beta", "alpha", "gamma"}).write("proj_file");
  ProjectNameArray names;
  // Starts at a value no successful listing gives, so the call has to set it.
  int count = -1;
  ASSERT_EQ(list_project_names("proj_file", count, names), 1);
  EXPECT_EQ(listed(names, count), (std::vector<std::string>{"alpha", "beta", "gamma"}));
}

TEST_F(ProjectListTest, RealSizedFileWithOddNames) {
  // 83 projects after seven growths (capacity 85), with deleted and refused
  // records left in the file and free node slots between the tree's.
  std::vector<std::string> names = {
      "TWENTYCHARACTERSLONG",  // listed whole
      "unit 7 a",              // inner blanks stay
      " leading",              // a leading blank stays
      "\xc9quipe",             // bytes above 0x7F sort after ASCII
      "Zeta", "alpha", "Alpha", "a",
      "                    ",  // blanks only: never listed
      "  \x10low",             // below the blank key: never listed
      "\x01" "ctl",            // likewise
      "tab\there",
  };
  // Twelve names are given above, so this adds 71, from PRJ-7000 down to PRJ-6090. They go in
  // descending, against the order the listing must give.
  for (int i = 0; names.size() < 83; ++i) names.push_back("PRJ-" + std::to_string(7000 - i * 13));
  project_file(names, 85, {"DELETED-1", "alpha"}, {"REFUSED", "beta"}).write("proj_file");

  std::vector<std::string> want;
  for (const auto& n : names) {
    // A fresh scan starts after the all-blank key.
    const std::string padded = project_record(n).substr(0, 20);
    // Padding comes first because keys are compared over all 20 bytes. "  \x10low" equals the
    // blank key for two bytes and then has 0x10 against 0x20, so it sorts below and is left out; "
    // leading" has a letter at its second byte and stays.
    if (slot_less(kKeyString, str_slot(std::string(20, ' '), 20), str_slot(padded, 20))) want.push_back(n);
  }
  std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) { return compare_names(a, b) < 0; });
  // Checks the expectation itself: 83 names less the three at or below the blank key.
  ASSERT_EQ(want.size(), 80u);

  ProjectNameArray list;
  int count = 0;
  ASSERT_EQ(list_project_names("proj_file", count, list), 1);
  EXPECT_EQ(listed(list, count), want);
  EXPECT_EQ(list[0], " leading");
  EXPECT_EQ(list[count - 1], "\xc9quipe");
  // These searches cover the whole array, not just the first count entries, so a deleted or
  // refused name may not turn up behind the end of the list either.
  EXPECT_NE(std::find(list.begin(), list.end(), "TWENTYCHARACTERSLONG"), list.end());
  EXPECT_EQ(std::find(list.begin(), list.end(), "DELETED-1"), list.end());
  EXPECT_EQ(std::find(list.begin(), list.end(), "REFUSED"), list.end());
}

TEST_F(ProjectListTest, MoreNamesThanTheListHolds) {
  for (int n : {100, 150}) {
    std::vector<std::string> names;
    // 37 and 1000 share no factor, so the names are distinct: P1000, P1037, P1074 and so on. All
    // have four digits, which makes text order the same as number order.
    for (int i = 0; i < n; ++i) names.push_back("P" + std::to_string(1000 + (i * 37) % 1000));
    const std::string path = "p" + std::to_string(n);
    project_file(names, 200).write(path);
    std::sort(names.begin(), names.end());
    ProjectNameArray list;
    int count = 0;
    kf_last_error = 0;
    ASSERT_EQ(list_project_names(path, count, list), 1);
    EXPECT_EQ(count, 100);
    // The first hundred in key order.
    EXPECT_EQ(listed(list, count), std::vector<std::string>(names.begin(), names.begin() + 100));
    // The call gives 1 in both cases, so only kf_last_error tells a cut list from a complete one.
    // Exactly 100 names fit and leave KF_ERR_OTHER, not 0, so a caller must test for
    // KF_ERR_TOO_MANY in particular.
    EXPECT_EQ(kf_last_error, n > 100 ? KF_ERR_TOO_MANY : KF_ERR_OTHER);
  }
}

TEST_F(ProjectListTest, ListingFailures) {
  project_file({"one"}).write("proj_file");
  FixtureFile other = project_file({"one"});
  // One more than the signature 18 that project files carry.
  other.header.signature = 19;
  other.write("foreign");
  ASSERT_EQ(create_project_file("blank"), 1);
  // The 17-character name has no file behind it either, yet KF_ERR_NAME is expected, so the name
  // is judged before the file is looked for. Only the blank file gets as far as setting the count
  // to 0; in the other rows the caller's 42 must survive.
  const struct { const char* path; int32_t last_error; bool count_untouched; } cases[] = {
      {"missing", KF_ERR_NO_FILE, true},
      {"foreign", KF_ERR_SIGNATURE, true},
      {"abcdefghijklmnopq", KF_ERR_NAME, true},
      {"blank", KF_ERR_EMPTY, false},
  };
  for (const auto& c : cases) {
    ProjectNameArray list;
    int count = 42;
    EXPECT_EQ(list_project_names(c.path, count, list), 0) << c.path;
    EXPECT_EQ(kf_last_error, c.last_error) << c.path;
    EXPECT_EQ(count, c.count_untouched ? 42 : 0) << c.path;
  }
}

TEST_F(ProjectListTest, OversizedRecordEndsTheListing) {
  FixtureSpec spec;
  spec.header = project_header();
  // The third record is 40 bytes too long for the listing's buffer. The listing stops there
  // instead of skipping it: "ddd" is missing, the two names before it are kept, and the result is
  // still 1.
  spec.records = {project_record("aaa"), project_record("bbb"), project_record("ccc") + std::string(40, '+'),
                  project_record("ddd")};
  make_fixture(spec).write("proj_file");
  ProjectNameArray list;
  int count = 0;
  ASSERT_EQ(list_project_names("proj_file", count, list), 1);
  EXPECT_EQ(listed(list, count), (std::vector<std::string>{"aaa", "bbb"}));
  EXPECT_EQ(kf_last_error, KF_ERR_RECORD_LEN);
}

TEST_F(ProjectListTest, ShortRecordLeavesNoEarlierBytes) {
  FixtureSpec spec;
  spec.header = project_header();
  // The second record is just three bytes, far short of a name field, and sorts first. Its name
  // must end after "mid", whatever the buffer held before.
  spec.records = {project_record("zzzzzzzzzzzzzzzzzzzz").substr(0, 30), "mid"};
  make_fixture(spec).write("proj_file");
  ProjectNameArray list;
  int count = 0;
  ASSERT_EQ(list_project_names("proj_file", count, list), 1);
  EXPECT_EQ(listed(list, count), (std::vector<std::string>{"mid", "zzzzzzzzzzzzzzzzzzzz"}));
}

TEST_F(ProjectListTest, FindProject) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("project" + std::to_string(i));
  names.push_back("ABCDEFGHIJKLMNOPQRST");
  project_file(names).write("proj_file");
  ProjectRecord record{};
  ASSERT_EQ(find_project("proj_file", "project17", record), 1);
  // The stored name fills all 20 bytes with blanks and has no NUL inside, so it is read by length;
  // the terminator sits in name_end.
  EXPECT_EQ(std::string(record.name, 20), "project17           ");
  EXPECT_EQ(record.name_end, '\0');
  EXPECT_EQ(std::string(record.data, sizeof record.data), std::string(83, 'd'));
  // Only the first 20 characters count.
  ASSERT_EQ(find_project("proj_file", "ABCDEFGHIJKLMNOPQRSTUVWXY", record), 1);
  EXPECT_EQ(std::string(record.name, 20), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(find_project("proj_file", "project99", record), 0);
  EXPECT_EQ(kf_last_error, KF_ERR_NOT_FOUND);
  EXPECT_EQ(find_project("missing", "project1", record), 0);
  EXPECT_EQ(kf_last_error, KF_ERR_NO_FILE);
}

TEST_F(ProjectListTest, NameKeyIsBlankPadded) {
  EXPECT_EQ(std::string(project_name_key("abc").data(), 20), "abc                 ");
  EXPECT_EQ(std::string(project_name_key("").data(), 20), std::string(20, ' '));
  // A 24-character name is cut to its first 20, the same rule that lets find_project above accept
  // a longer name.
  EXPECT_EQ(std::string(project_name_key("123456789012345678901234").data(), 20), "12345678901234567890");
}

TEST_F(ProjectListTest, CreateProjectFile) {
  ASSERT_EQ(create_project_file("proj_file"), 1);
  // A 44-byte header and 27 node slots of 244 bytes. The sizes in these tests fit capacity / 2 + 2
  // slots, here 50 / 2 + 2.
  EXPECT_EQ(fs::file_size("proj_file"), 6632u);
  // In order: signature, key type, key offset, key length, record count, capacity, growth, next
  // never-used node, end of the node area, root and free-list head. With no node in use, the next
  // one is right behind the header and the last two are -1.
  EXPECT_EQ(header_words("proj_file"), (std::vector<int32_t>{18, 2, 0, 20, 0, 50, 5, 44, 6632, -1, -1}));
  EXPECT_EQ(create_project_file("proj_file"), 0);
  EXPECT_EQ(kf_last_error, KF_ERR_EXISTS);
}

TEST_F(ProjectListTest, PathInADirectory) {
  // A separator is added only when the directory does not already end in one.
  EXPECT_EQ(project_file_path("c:\\qarn\\projects"), "c:\\qarn\\projects\\proj_file");
  EXPECT_EQ(project_file_path("c:\\qarn\\projects\\"), "c:\\qarn\\projects\\proj_file");
  // Listed through such a path (on the host too a backslash separates).
  fs::create_directory("lists");
  const std::string path = project_file_path("lists");
  project_file({"north", "south"}).write("lists/proj_file");
  ProjectNameArray list;
  int count = 0;
  ASSERT_EQ(list_project_names(path, count, list), 1);
  EXPECT_EQ(listed(list, count), (std::vector<std::string>{"north", "south"}));
}

}  // namespace
}  // namespace kftest
