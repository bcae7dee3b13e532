// Insert and delete on the tree, slot by slot, as the worked examples lay it
// out, with the test-side checker after every change.
#include <filesystem>

#include "temp_dir_env.h"
#include "keyfile/tests/support/tree_checker.h"

namespace kftest {
namespace {

using namespace keyfile;
using TreeUpdateTest = TempDirTest;

constexpr int32_t kSig = 7;

// A new file, closed once so that its header holds every word, and opened.
Handle new_file(int32_t key_type, int32_t key_length) {
  if (KeyedFile* kf = create_keyed_file("kf", kSig, key_type, 0, key_length, 20, 5)) close_keyed_file(kf);
  return open_handle("kf", kSig, OPEN_UPDATE);
}

// A string file of one-letter keys; records are the letter and a tail.
Handle letters_file() { return new_file(KEY_STRING, 1); }

std::string letter_record(char c) { return std::string(1, c) + "-record"; }

// Returns void because the ASSERT_ macros need it; a failed one leaves only this helper, and the
// calling test runs on. The check reads the file while kf is still open, so each insert must have
// written its changes out before it returns.
void insert_letters(KeyedFile& kf, const std::string& letters) {
  for (char c : letters) {
    const std::string r = letter_record(c);
    ASSERT_EQ(insert_keyed_record(kf, r.data(), static_cast<int32_t>(r.size())), 1) << c;
    const TreeReport rep = check_tree_file("kf");
    ASSERT_TRUE(rep.ok()) << "after " << c << "\n" << rep.text();
  }
}

// Works only for one-byte keys such as those of letters_file: the address of the parameter is the
// whole key buffer, with no terminator after it.
int delete_letter(KeyedFile& kf, char c) { return delete_keyed_record(kf, &c); }

// The node at the offset as "count: keys | children".
std::string node(int32_t offset) {
  const NodeBytes n = node_bytes_at(read_bytes("kf"), offset);
  std::string s = std::to_string(n.count) + ":";
  // Letter keys are one byte long, so a size of 4 marks an integer key, printed as its number. A
  // four-byte string key would come out as a number too.
  for (const auto& k : n.keys) s += " " + (k.size() == 4 ? std::to_string(file_word(k, 0)) : k);
  s += " |";
  // There are count + 1 children, so a leaf with two keys shows -1 three times and a full one five
  // times.
  for (int32_t c : n.children) s += " " + std::to_string(c);
  return s;
}

struct Roots {
  int32_t root, free_head, next_unused, count;
};
Roots roots() {
  const auto w = header_words("kf");
  return {w[9], w[10], w[7], w[4]};
}

std::vector<int32_t> free_list() { return check_tree_file("kf").free_nodes; }

void expect_sound() {
  const TreeReport rep = check_tree_file("kf");
  EXPECT_TRUE(rep.ok()) << rep.text();
}

TEST_F(TreeUpdateTest, InsertAToE) {
  Handle kf = letters_file();
  insert_letters(*kf, "ABCD");
  EXPECT_EQ(roots().root, 44);
  EXPECT_EQ(node(44), "4: A B C D | -1 -1 -1 -1 -1");
  // The fifth key splits the full leaf: A B stay at 44, D E go to a new slot at 44 + 244 = 288,
  // and C moves up into a new root at 288 + 244 = 532. The next never-used slot is then 776.
  insert_letters(*kf, "E");
  EXPECT_EQ(roots().root, 532);
  EXPECT_EQ(node(532), "1: C | 44 288");
  EXPECT_EQ(node(44), "2: A B | -1 -1 -1");
  EXPECT_EQ(node(288), "2: D E | -1 -1 -1");
  EXPECT_EQ(roots().next_unused, 776);
  EXPECT_EQ(roots().count, 5);
  EXPECT_EQ(check_tree_file("kf").keys(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

TEST_F(TreeUpdateTest, DeleteAMergesWithTheRightLeaf) {
  Handle kf = letters_file();
  insert_letters(*kf, "ABCDE");
  ASSERT_EQ(delete_letter(*kf, 'A'), 1);
  expect_sound();
  EXPECT_EQ(roots().root, 44);
  EXPECT_EQ(node(44), "4: B C D E | -1 -1 -1 -1 -1");
  // The merge empties the root at 532. Slot 288 is freed during the merge and 532 only after 44
  // has become the root, so the last one freed heads the list.
  EXPECT_EQ(free_list(), (std::vector<int32_t>{532, 288}));
  EXPECT_EQ(roots().count, 4);
}

TEST_F(TreeUpdateTest, DeleteEMergesIntoTheLeftLeaf) {
  Handle kf = letters_file();
  insert_letters(*kf, "ABCDE");
  ASSERT_EQ(delete_letter(*kf, 'E'), 1);
  expect_sound();
  EXPECT_EQ(roots().root, 44);
  EXPECT_EQ(node(44), "4: A B C D | -1 -1 -1 -1 -1");
  EXPECT_EQ(free_list(), (std::vector<int32_t>{532, 288}));
}

TEST_F(TreeUpdateTest, DeleteAFromThreeAndTwoBorrowsFromTheRight) {
  Handle kf = letters_file();
  insert_letters(*kf, "ABCDEF");
  ASSERT_EQ(node(288), "3: D E F | -1 -1 -1 -1");
  ASSERT_EQ(delete_letter(*kf, 'A'), 1);
  expect_sound();
  // A's leaf falls to B alone, and the right leaf can spare a key since it holds three: C comes
  // down from the root and D goes up in its place. No slot is freed.
  EXPECT_EQ(node(532), "1: D | 44 288");
  EXPECT_EQ(node(44), "2: B C | -1 -1 -1");
  EXPECT_EQ(node(288), "2: E F | -1 -1 -1");
  EXPECT_EQ(free_list(), std::vector<int32_t>{});
}

// A middle leaf that drops below its minimum has a sibling on both sides:
// the right one is used, for a borrow and for a merge alike.
TEST_F(TreeUpdateTest, AMiddleLeafUsesItsRightSibling) {
  struct Case {
    const char* name;
    const char* letters;  // under root C F: leaves 44, 288 (D E) and 776
    std::vector<std::pair<int32_t, std::string>> want;
    std::vector<int32_t> free;
  };
  const Case cases[] = {
      {"borrow: both siblings hold three",
       "ABCDEFGHI0",
       {{532, "2: C G | 44 288 776"}, {44, "3: 0 A B | -1 -1 -1 -1"}, {288, "2: E F | -1 -1 -1"},
        {776, "2: H I | -1 -1 -1"}},
       {}},
      {"merge: both siblings hold two",
       "ABCDEFGH",
       {{532, "1: C | 44 288"}, {44, "2: A B | -1 -1 -1"}, {288, "4: E F G H | -1 -1 -1 -1 -1"}},
       {776}},
  };
  for (const Case& c : cases) {
    // Each case needs a new file, since the expected offsets count on slots being handed out from
    // 44 on. The handle of the round before has gone out of scope by now.
    std::filesystem::remove("kf");
    Handle kf = letters_file();
    insert_letters(*kf, c.letters);
    ASSERT_EQ(node(532).substr(0, 6), "2: C F") << c.name;
    ASSERT_EQ(node(288), "2: D E | -1 -1 -1") << c.name;
    ASSERT_EQ(delete_letter(*kf, 'D'), 1) << c.name;
    expect_sound();
    for (const auto& [offset, text] : c.want) EXPECT_EQ(node(offset), text) << c.name << " at " << offset;
    EXPECT_EQ(free_list(), c.free) << c.name;
  }
}

TEST_F(TreeUpdateTest, DeleteCFromTheRootTakesItsPredecessor) {
  Handle kf = letters_file();
  insert_letters(*kf, "ABCDE");
  // The root's key is replaced by B, the last key of the leaf to its left, and C is removed from
  // that leaf. That leaves A alone there, so A, B, D and E merge at 44.
  ASSERT_EQ(delete_letter(*kf, 'C'), 1);
  expect_sound();
  EXPECT_EQ(roots().root, 44);
  EXPECT_EQ(node(44), "4: A B D E | -1 -1 -1 -1 -1");
  EXPECT_EQ(roots().count, 4);
}

TEST_F(TreeUpdateTest, BorrowFromTheLeftAndDeeperTrees) {
  // Leaves A B C and E F under D: deleting F borrows C through the root.
  Handle kf = letters_file();
  insert_letters(*kf, "ABDEFC");
  ASSERT_EQ(node(532), "1: D | 44 288");
  ASSERT_EQ(node(44), "3: A B C | -1 -1 -1 -1");
  ASSERT_EQ(delete_letter(*kf, 'F'), 1);
  expect_sound();
  EXPECT_EQ(node(532), "1: C | 44 288");
  EXPECT_EQ(node(44), "2: A B | -1 -1 -1");
  EXPECT_EQ(node(288), "2: D E | -1 -1 -1");
  // Three levels: 30 keys in, every other one out, each step checked.
  std::string many;
  for (char c = 'G'; c <= 'Z'; ++c) many += c;
  for (char c = 'a'; c <= 'l'; ++c) many += c;
  // Two levels hold at most 4 + 5 * 4 = 24 keys; with the five left from above the tree now has
  // 37, so it needs a third.
  insert_letters(*kf, many);
  for (std::size_t i = 0; i < many.size(); i += 2) {
    ASSERT_EQ(delete_letter(*kf, many[i]), 1) << many[i];
    expect_sound();
  }
}

TEST_F(TreeUpdateTest, IntegerKeysOneToFive) {
  Handle kf = new_file(KEY_INT32, 4);
  ASSERT_TRUE(kf);
  for (int32_t k = 1; k <= 5; ++k) {
    const std::string r = le32(k) + "rec";
    ASSERT_EQ(insert_keyed_record(*kf, r.data(), static_cast<int32_t>(r.size())), 1);
    expect_sound();
  }
  EXPECT_EQ(roots().root, 532);
  EXPECT_EQ(node(532), "1: 3 | 44 288");
  EXPECT_EQ(node(44), "2: 1 2 | -1 -1 -1");
  EXPECT_EQ(node(288), "2: 4 5 | -1 -1 -1");
  EXPECT_EQ(roots().next_unused, 776);
}

TEST_F(TreeUpdateTest, DuplicateAndAbsentKeysChangeNothing) {
  Handle kf = letters_file();
  insert_letters(*kf, "ABCDE");
  const std::string before = read_bytes("kf");
  const std::string again = letter_record('C') + "-longer";
  EXPECT_EQ(insert_keyed_record(*kf, again.data(), static_cast<int32_t>(again.size())), KF_ERR_DUPLICATE);
  EXPECT_EQ(kf_last_error, KF_ERR_DUPLICATE);
  EXPECT_TRUE(read_bytes("kf") == before) << "a refused duplicate leaves the file byte for byte";
  EXPECT_EQ(delete_letter(*kf, 'Q'), KF_ERR_NOT_FOUND);
  EXPECT_EQ(kf_last_error, KF_ERR_NOT_FOUND);
  EXPECT_TRUE(read_bytes("kf") == before);
  const std::string absent = letter_record('Q');
  // Unlike delete, update returns the general code for a missing key; the reason is in
  // kf_last_error.
  EXPECT_EQ(update_keyed_record(*kf, absent.data(), static_cast<int32_t>(absent.size())), KF_ERR_OTHER);
  EXPECT_EQ(kf_last_error, KF_ERR_NOT_FOUND);
  EXPECT_TRUE(read_bytes("kf") == before);
  EXPECT_EQ(kf->record_count, 5);
}

}  // namespace
}  // namespace kftest
