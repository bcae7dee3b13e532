// Searches and reads over all three key types and several tree shapes,
// checked against the answers that the sorted key list gives.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "keyfile_test_env.h"

namespace kftest {
namespace {

using namespace keyfile;

// One parameter set of the suite: a header, the keys to store, more keys to look up and the tree
// shape. Keys and probes are raw record bytes, so they pass through slot_of before being compared
// or searched.
struct Family {
  std::string name;
  FixtureHeader header;
  std::vector<std::string> keys;    // key bytes as they stand in a record
  std::vector<std::string> probes;  // further keys to look up
  TreeShape shape;
};

std::string int32_key(int32_t k) { return le32(k); }
// Stores the low byte first, so 0x8000 becomes the bytes 00 80. The argument is an int because the
// keys run up to 0xFFFF.
std::string int16_key(int k) { return std::string{static_cast<char>(k & 0xFF), static_cast<char>(k >> 8)}; }
// Cuts or pads the text with NULs to exactly len bytes. A text that fills the field has no NUL at
// its end.
std::string str_key(std::string_view text, int32_t len) {
  std::string s(text);
  s.resize(static_cast<std::size_t>(len), '\0');
  return s;
}

// A record whose key field (at the header's key offset) holds the key.
std::string record_for(const FixtureHeader& h, const std::string& key, std::size_t i) {
  std::string r(static_cast<std::size_t>(h.key_offset), '<');
  r += key;
  r += "|record " + std::to_string(i) + "|\r\n\x1a";
  return r;
}

// The caller's key buffer for a record key: what read_keyed_record takes.
std::string slot_of(const FixtureHeader& h, const std::string& key) {
  // Going through a whole record applies the key offset and widens the int16 keys, so probes and
  // stored keys get the same slot form.
  return record_slot(h, record_for(h, key, 0));
}

Family int32_family(int n, int levels, int free_every) {
  Family f;
  f.name = "int32_" + std::to_string(n) + "_" + std::to_string(levels);
  f.header.key_type = kKeyInt32;
  // record_slot does not use key_length for integer keys. An int32 key takes four bytes whatever
  // this says.
  f.header.key_length = 50;
  f.header.key_offset = 0;
  // The ends of the range and the values around zero, where a wrong sign or an overflow in a
  // comparison would show.
  std::set<int32_t> keys = {INT32_MIN, -5, 0, 1, INT32_MAX};
  // The set drops duplicates, so the loop tests the number of keys reached and not i. For small n
  // the next loop removes the second greatest key until n are left: n = 3 keeps INT32_MIN, -5 and
  // INT32_MAX, and n = 1 keeps INT32_MAX, which a fresh scan can still reach.
  for (int i = 0; static_cast<int>(keys.size()) < n; ++i) keys.insert(static_cast<int32_t>(i * 7919 % 100003) - 1000);
  while (static_cast<int>(keys.size()) > n) keys.erase(std::prev(keys.end(), 2));
  for (int32_t k : keys) f.keys.push_back(int32_key(k));
  for (int32_t k : keys) {
    // The direct neighbours of a key are the hardest misses. The guards keep k - 1 and k + 1 from
    // overflowing. A neighbour can be a key itself, as 0 and 1 are, so the tests ask equal()
    // whether a hit is due.
    if (k != INT32_MIN) f.probes.push_back(int32_key(k - 1));
    if (k != INT32_MAX) f.probes.push_back(int32_key(k + 1));
  }
  f.shape = {levels, free_every};
  return f;
}

Family int16_family(int levels) {
  Family f;
  f.name = "int16_" + std::to_string(levels);
  f.header.key_type = kKeyInt16;
  f.header.key_length = 50;
  f.header.key_offset = 3;
  // The values on both sides of 0x8000 come out in another order if the keys are read as signed.
  std::set<int> keys = {0, 1, 2, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
  for (int i = 1; keys.size() < 60; ++i) keys.insert(i * 1097 % 65536);
  for (int k : keys) f.keys.push_back(int16_key(k));
  for (int k : keys) {
    if (k > 0) f.probes.push_back(int16_key(k - 1));
    if (k < 0xFFFF) f.probes.push_back(int16_key(k + 1));
  }
  f.shape = {levels, 2};
  return f;
}

Family string_family(int levels) {
  Family f;
  const int32_t len = 12;
  f.name = "string_" + std::to_string(levels);
  f.header.key_type = kKeyString;
  f.header.key_length = len;
  f.header.key_offset = 2;
  const std::vector<std::string> special = {
      "ab", "abc", "abcd", "abcdefghijkl",           // prefixes are the smaller
      "\xe9t\xe9", "\x7f", "\x80", "\xff\xff",       // bytes above 0x7F order after ASCII
      "            ", " !", "  \x10", "\x01x", " ",  // blanks and bytes below a blank
      "Zebra", "apple", "Apple", "a b",
  };
  // Keys shorter than the field end in NULs here, which is what makes "ab" sort before "abc".
  for (const auto& s : special) f.keys.push_back(str_key(s, len));
  for (int i = 0; f.keys.size() < 64; ++i) {
    char name[16];
    // Two numbers out of three are filled up with blanks and the third ends in NULs: i = 0 gives
    // "k000" and NULs, i = 1 gives "k037" and blanks. Both kinds of padding thus occur side by
    // side in one tree.
    std::snprintf(name, sizeof name, "k%03d%s", i * 37 % 500, i % 3 ? "        " : "");
    const std::string k = str_key(name, len);
    if (std::find(f.keys.begin(), f.keys.end(), k) == f.keys.end()) f.keys.push_back(k);
  }
  // Some probes are hits in disguise. The one with "xyz" behind a NUL compares as "ab", which is a
  // key, so equal() has to find the record of "ab" for it.
  const std::vector<std::string> probes = {
      "a", "abca", "abcdefghijkk", "\xe9", "\xfe", "~", "zzzz", "", "k0",
      "           ", "            \x01", std::string("ab\0xyz", 6), "\xff\xff\xff"};
  for (const auto& p : probes) f.probes.push_back(str_key(p, len));
  f.shape = {levels, 4};
  return f;
}

class SearchTest : public KeyfileTest, public ::testing::WithParamInterface<Family> {
 protected:
  // Writes the family's file and builds the answers apart from the tree: expected_ maps a slot to
  // its record and sorted_ holds the slots in key order. The base SetUp runs before the file is
  // written.
  void SetUp() override {
    KeyfileTest::SetUp();
    const Family& fam = GetParam();
    FixtureSpec spec;
    spec.header = fam.header;
    // Records appended in an order other than the keys'.
    std::vector<std::size_t> perm(fam.keys.size());
    for (std::size_t i = 0; i < perm.size(); ++i) perm[i] = i;
    // Keeps the first third and reverses the rest: five keys are appended as 0, 4, 3, 2, 1. A
    // reader that took file order for key order would fail the scan test.
    std::reverse(perm.begin() + static_cast<std::ptrdiff_t>(perm.size() / 3), perm.end());
    for (std::size_t i : perm) {
      spec.records.push_back(record_for(fam.header, fam.keys[i], i));
      expected_[slot_of(fam.header, fam.keys[i])] = spec.records.back();
    }
    // A deleted record and an unreferenced one under keys that the tree holds.
    const auto& k = fam.keys;
    // The remainders keep the indexes valid for the family of one key. The numbers from 900 up
    // make these records differ from the expected ones, so a read that returned one of them would
    // be noticed.
    spec.deleted_records = {record_for(fam.header, k[0], 900), record_for(fam.header, k[1 % k.size()], 901)};
    spec.unreferenced_records = {record_for(fam.header, k[2 % k.size()], 902)};
    spec.shape = fam.shape;
    file_ = std::make_unique<FixtureFile>(make_fixture(spec));
    file_->write("keys");
    // The map sorts slots as plain bytes, which is not the key order for integers stored low byte
    // first: 256 (00 01 00 00) would come before 1 (01 00 00 00). Hence the second sort with
    // slot_less.
    for (const auto& [slot, record] : expected_) sorted_.push_back(slot);
    std::sort(sorted_.begin(), sorted_.end(),
              [&](const std::string& a, const std::string& b) { return slot_less(fam.header.key_type, a, b); });
  }

  Handle open() { return open_handle("keys", GetParam().header.signature); }

  // The caller's key buffer for a slot.
  std::string caller_key(const std::string& slot) const {
    // An int16 slot is widened to four bytes, while the key in a record has two. The slot 00 80 00
    // 00 is passed as 00 80.
    return GetParam().header.key_type == kKeyInt16 ? slot.substr(0, 2) : slot;
  }
  bool less(const std::string& a, const std::string& b) const {
    return slot_less(GetParam().header.key_type, a, b);
  }
  // The record of the smallest key greater than the slot, or none.
  std::optional<std::string> greater(const std::string& slot) const {
    // A linear walk in ascending order, so the first slot that is greater is also the smallest
    // such slot. It uses nothing of the tree search that it checks.
    for (const auto& s : sorted_) {
      if (less(slot, s)) return expected_.at(s);
    }
    return std::nullopt;
  }
  std::optional<std::string> equal(const std::string& slot) const {
    for (const auto& s : sorted_) {
      // Equal means that neither slot is less, which ignores bytes behind a NUL. Looking the probe
      // itself up in expected_ would miss those matches, so the stored slot s is used for the
      // lookup.
      if (!less(slot, s) && !less(s, slot)) return expected_.at(s);
    }
    return std::nullopt;
  }
  std::vector<std::string> all_probes() const {
    std::vector<std::string> p;
    for (const auto& k : GetParam().keys) p.push_back(slot_of(GetParam().header, k));
    for (const auto& k : GetParam().probes) p.push_back(slot_of(GetParam().header, k));
    return p;
  }
  // The slot a fresh scan starts after.
  std::string scan_start() const {
    const auto& h = GetParam().header;
    // A fresh scan passes over keys at or below this value: the integers INT32_MIN, -5 and 0, or
    // strings that sort no higher than a field full of blanks. Tests that expect a scan from the
    // start must filter with it.
    return h.key_type == kKeyString ? str_slot(std::string(h.key_length, ' '), h.key_length) : int_slot(0);
  }

  std::unique_ptr<FixtureFile> file_;
  std::map<std::string, std::string> expected_;  // slot -> record
  // The keys of expected_ in the order of slot_less. The tests take the middle and the greatest
  // key from it by position.
  std::vector<std::string> sorted_;
};

TEST_P(SearchTest, TreeHasTheAskedShape) {
  Handle kf = open();
  ASSERT_NE(kf, nullptr) << kf_last_error;
  // Walk down the first children: as many levels as asked.
  int levels = 1;
  BtreeNode node = kf->cached_root;
  // Following one path is enough to measure the height, because the builder puts the leaves at one
  // depth.
  while (!node.is_leaf()) {
    ASSERT_EQ(read_node(node.child_offsets[0], node, *kf), 1);
    ++levels;
  }
  // Zero levels leaves the height to the builder, so there is no asked number to compare with.
  if (GetParam().shape.levels) {
    EXPECT_EQ(levels, GetParam().shape.levels);
  }
  // The deleted and the unreferenced records are in the file but do not count.
  EXPECT_EQ(kf->record_count, static_cast<int32_t>(sorted_.size()));
}

TEST_P(SearchTest, SequentialScanVisitsEveryKeyOnceInOrder) {
  Handle kf = open();
  ASSERT_NE(kf, nullptr) << kf_last_error;
  std::vector<std::string> want;
  for (const auto& s : sorted_) {
    // Not the whole of sorted_: keys at or below the start of a fresh scan are left out.
    if (less(scan_start(), s)) want.push_back(expected_.at(s));
  }
  const Scan scan = scan_all(*kf);
  EXPECT_EQ(scan.records, want);
  EXPECT_EQ(scan.end_code, KF_ERR_OTHER);
  EXPECT_EQ(kf_last_error, KF_ERR_OTHER);
  // At the end the cursor stays on the greatest key.
  EXPECT_EQ(read_record(*kf, "", "sq").code, KF_ERR_OTHER);
  EXPECT_EQ(read_record(*kf, "", nullptr).code, KF_ERR_OTHER);
}

// A read gave the wanted record, or, when there is none, the miss code both
// as its result and in kf_last_error.
void expect_read(const ReadResult& r, const std::optional<std::string>& want, int32_t miss,
                 const std::string& probe) {
  if (want) {
    EXPECT_EQ(r.code, 1) << ::testing::PrintToString(probe);
    // Records carry their index, so this also tells apart two records that have the same key.
    EXPECT_EQ(r.record, *want);
  } else {
    EXPECT_EQ(r.code, miss) << ::testing::PrintToString(probe);
    EXPECT_EQ(kf_last_error, miss);
  }
}

TEST_P(SearchTest, EqualFindsEveryKeyAndOnlyThose) {
  Handle kf = open();
  ASSERT_NE(kf, nullptr);
  for (const auto& p : all_probes()) {
    // Cleared before each read, so that a miss cannot pass on the code that an earlier probe left
    // behind.
    kf_last_error = 0;
    expect_read(read_record(*kf, caller_key(p), "eq"), equal(p), KF_ERR_NOT_FOUND, p);
  }
}

TEST_P(SearchTest, GreaterAndGreaterOrEqual) {
  Handle kf = open();
  ASSERT_NE(kf, nullptr);
  for (const auto& p : all_probes()) {
    const auto above = greater(p);
    expect_read(read_record(*kf, caller_key(p), "gt"), above, KF_ERR_OTHER, p);
    const auto same = equal(p);
    // The two reads differ when the probe is a key. With the keys INT32_MIN, -5, 0, 1 and
    // INT32_MAX, probe 1 gives INT32_MAX for "gt" and 1 for "ge", while probe 2 gives INT32_MAX
    // for both. Above the greatest key the miss code is KF_ERR_OTHER, not the KF_ERR_NOT_FOUND of
    // "eq".
    expect_read(read_record(*kf, caller_key(p), "ge"), same ? same : above, KF_ERR_OTHER, p);
  }
}

TEST_P(SearchTest, GreaterMovesTheCursorAndExactMatchesDoNot) {
  // Skips the families of one, three and five keys.
  if (sorted_.size() < 6) GTEST_SKIP() << "needs keys on both sides of the probes";
  Handle kf = open();
  ASSERT_NE(kf, nullptr);
  // An exact match leaves a fresh cursor where it was: the scan still starts
  // at the beginning.
  const std::string mid = sorted_[sorted_.size() / 2];
  ASSERT_EQ(read_record(*kf, caller_key(mid), "eq").code, 1);
  ASSERT_EQ(read_record(*kf, caller_key(mid), "ge").code, 1);
  const auto first = greater(scan_start());
  ASSERT_TRUE(first);
  EXPECT_EQ(read_record(*kf, "", "sq").record, *first);

  // "gt" moves it: "sq" goes on after the key that "gt" gave.
  const std::string probe = sorted_[sorted_.size() / 3];
  // With 70 keys the probe is sorted_[23]. "gt" gives key 24, the "sq" after it gives key 25, and
  // the "sq" after the failed "gt" must give key 26.
  const ReadResult gt = read_record(*kf, caller_key(probe), "gt");
  ASSERT_EQ(gt.code, 1);
  const std::string gt_slot = record_slot(GetParam().header, gt.record);
  const auto after = greater(gt_slot);
  ASSERT_TRUE(after);
  EXPECT_EQ(read_record(*kf, "", "sq").record, *after);

  // A failed "gt" leaves the cursor where it was.
  const std::string last = sorted_.back();
  // Computed from the record that "sq" gave last, as if the failed read in between had not
  // happened. A cursor moved to the end or back to the start would give another record.
  const auto next = greater(record_slot(GetParam().header, *after));
  EXPECT_EQ(read_record(*kf, caller_key(last), "gt").code, KF_ERR_OTHER);
  ASSERT_TRUE(next);
  EXPECT_EQ(read_record(*kf, "", "sq").record, *next);
}

TEST_P(SearchTest, SearchesReportWhereTheKeySits) {
  Handle kf = open();
  ASSERT_NE(kf, nullptr);
  int in_leaves = 0;
  int in_inner = 0;
  for (const auto& s : sorted_) {
    BtreeNode node;
    int32_t record = 0;
    int32_t node_offset = 0;
    int index = 0;
    if (GetParam().header.key_type == kKeyString) {
      SearchResult<StrKey> r;
      ASSERT_EQ(find_equal_str(*kf, make_str_key(*kf, s.data()), r), 1);
      record = r.record_offset, node_offset = r.node_offset, index = r.index;
    } else {
      SearchResult<IntKey> r;
      // Int16 keys take this branch too, since their slots are already widened to a four-byte
      // number.
      ASSERT_EQ(find_equal_int(*kf, get_le32(reinterpret_cast<const unsigned char*>(s.data())), r), 1);
      record = r.record_offset, node_offset = r.node_offset, index = r.index;
    }
    // The node is read again from the reported offset, so offset and index are checked against the
    // file and not against the search's own copy.
    ASSERT_EQ(read_node(node_offset, node, *kf), 1);
    // Compares s.size() bytes, because the rest of the slot in the file is junk. For strings this
    // includes the closing NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(node.key_slots[index].data()), s.size()), s);
    EXPECT_EQ(node.record_offsets[index], record);
    (node.is_leaf() ? in_leaves : in_inner)++;
  }
  EXPECT_GT(in_leaves, 0);
  // A leaf holds at most four keys, so with five or more the tree has an inner node, and its keys
  // must be found there.
  if (sorted_.size() > 4) {
    EXPECT_GT(in_inner, 0);
  }
}

TEST_P(SearchTest, MaximumAndDescent) {
  Handle kf = open();
  ASSERT_NE(kf, nullptr);
  const std::string& last = sorted_.back();
  if (GetParam().header.key_type == kKeyString) {
    StrKey max;
    ASSERT_EQ(find_max_str(*kf, max), 1);
    EXPECT_EQ(std::string(max.bytes.data(), last.size()), last);
    int index = -1;
    int32_t node = kf->root_offset;
    // Nothing is greater than the maximum, so a descent from the root that looks for a greater key
    // has to return 2. The integer branch expects the same.
    EXPECT_EQ(descend_greater_str(*kf, max, index, node), 2);
  } else {
    IntKey max = 0;
    ASSERT_EQ(find_max_int(*kf, max), 1);
    EXPECT_EQ(int_slot(max), last.substr(0, 4));
    int index = -1;
    int32_t node = kf->root_offset;
    EXPECT_EQ(descend_greater_int(*kf, max, index, node), 2);
  }
}

// googletest wants unique names of letters, digits and underscores here, so a new family needs a
// name that differs from the others.
std::string family_name(const ::testing::TestParamInfo<Family>& info) { return info.param.name; }

// Five keys are the fewest that fill two levels: one in the root and two in each of two leaves.
// Seventy would fit in three levels but are asked to fill four, which takes at least 53. A level
// of 0 picks the lowest tree that holds the keys.
INSTANTIATE_TEST_SUITE_P(KeyTypes, SearchTest,
                         ::testing::Values(int32_family(1, 1, 0), int32_family(3, 1, 0),
                                           int32_family(5, 2, 0), int32_family(70, 4, 3),
                                           int32_family(200, 0, 7), int16_family(3),
                                           int16_family(0), string_family(3), string_family(0)),
                         family_name);

// The key orders of the format on small files of two or three keys.
using KeyOrderTest = KeyfileTest;

TEST_F(KeyOrderTest, Int16KeysAreUnsigned) {
  FixtureSpec spec;
  spec.header.key_type = kKeyInt16;
  spec.header.key_length = 50;
  // As unsigned numbers the keys are 65535, 1 and 32768. Read as signed, the first and the last
  // would be negative, sort before 1 and drop out of a fresh scan, which starts after 0.
  spec.records = {std::string("\xff\xff" "top", 5), std::string("\x01\x00" "one", 5),
                  std::string("\x00\x80" "mid", 5)};
  make_fixture(spec).write("i16");
  Handle kf = open_handle("i16", 7);
  ASSERT_NE(kf, nullptr);
  const Scan scan = scan_all(*kf);
  ASSERT_EQ(scan.records.size(), 3u);
  EXPECT_EQ(scan.records[0].substr(2), "one");
  EXPECT_EQ(scan.records[1].substr(2), "mid");
  EXPECT_EQ(scan.records[2].substr(2), "top");
  EXPECT_EQ(read_record(*kf, "\xff\xff", "eq").code, 1);
}

TEST_F(KeyOrderTest, StringKeyWithEarlyNulMatchesOnlyThatPrefix) {
  FixtureSpec spec;
  spec.header.key_length = 6;
  // The lengths are given because the literals contain NULs, at which a plain conversion would
  // stop. Each record has a six-byte key and then its label from byte 6 on.
  spec.records = {std::string("ab\0\0\0\0=short", 12), std::string("abc\0\0\0=long", 11),
                  std::string("ab    =blank", 12)};
  make_fixture(spec).write("early");
  Handle kf = open_handle("early", 7);
  ASSERT_NE(kf, nullptr);
  // Bytes after the caller's NUL do not count.
  ReadResult r = read_record(*kf, std::string("ab\0xyz", 6), "eq");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.record.substr(6), "=short");
  r = read_record(*kf, std::string("abc\0\0\0", 6), "eq");
  EXPECT_EQ(r.record.substr(6), "=long");
  // The blanks stand behind the NUL, so this is the key "ab" and not the one that is filled up
  // with blanks.
  EXPECT_EQ(read_record(*kf, std::string("ab\0", 3) + "   ", "eq").record.substr(6), "=short");
  // A prefix is the smaller, and a NUL ends a key before a blank does.
  const Scan scan = scan_all(*kf);
  ASSERT_EQ(scan.records.size(), 3u);
  EXPECT_EQ(scan.records[0].substr(6), "=short");
  // At the third byte a blank (0x20) is less than 'c' (0x63), so the blank-filled key comes before
  // "abc".
  EXPECT_EQ(scan.records[1].substr(6), "=blank");
  EXPECT_EQ(scan.records[2].substr(6), "=long");
  EXPECT_EQ(read_record(*kf, "abd", "eq").code, KF_ERR_NOT_FOUND);
}

}  // namespace
}  // namespace kftest
