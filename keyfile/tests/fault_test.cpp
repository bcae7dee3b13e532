// A failure at every file call of a change, one at a time: an insert that
// splits three levels, deletes that merge up to the root and that borrow,
// updates in place and by a new copy, and an insert that grows the file.
// Each time the call reports failure, and after a normal close the file is
// byte for byte as before (or, for a growth whose rename was done, the whole
// grown file): every record reads back, no slot leaked, no copy left behind.
#include <filesystem>
#include <functional>
#include <map>

#include "temp_dir_env.h"
#include "keyfile/tests/support/fault_layer.h"
#include "keyfile/tests/support/tree_checker.h"

namespace kftest {
namespace {

using namespace keyfile;

constexpr int32_t kSig = 7;
constexpr int32_t kKeyLen = 8;

std::string key_of(int n) {
  std::string k = "K" + std::to_string(100000 + n);
  k.resize(kKeyLen, ' ');
  return k;
}
std::string record_of(int n, std::size_t tail = 12) { return key_of(n) + std::string(tail, 'a' + n % 26); }

int insert_n(KeyedFile& kf, int n, std::size_t tail = 12) {
  const std::string r = record_of(n, tail);
  return insert_keyed_record(kf, r.data(), static_cast<int32_t>(r.size()));
}

// A file of the keys 1 to n inserted in ascending order.
void ascending_file(const std::string& path, int n, int32_t capacity = 200, int32_t growth = 5) {
  KeyedFile* kf = create_keyed_file(path, kSig, KEY_STRING, 0, kKeyLen, capacity, growth);
  ASSERT_NE(kf, nullptr) << kf_last_error;
  for (int i = 1; i <= n; ++i) ASSERT_EQ(insert_n(*kf, i), 1);
  ASSERT_EQ(close_keyed_file(kf), 1);
}

// The smallest n for which inserting key n + 1 after keys 1 to n splits a
// leaf and two nodes above it and adds a root (four new slots).
int keys_before_three_level_split() {
  static const int n = [] {
    ascending_file("probe", 0);
    Handle kf = open_handle("probe", kSig, OPEN_UPDATE);
    for (int i = 1; i < 2000; ++i) {
      const int32_t before = kf->next_unused_node;
      if (insert_n(*kf, i) != 1) break;
      if (kf->next_unused_node - before >= 4 * NODE_SIZE) return i - 1;
    }
    return -1;
  }();
  std::filesystem::remove("probe");
  return n;
}

// A key of the file whose delete does what the test asks (judged on a copy).
int key_whose_delete(int keys, const std::function<bool(const TreeReport&, const TreeReport&)>& wanted) {
  ascending_file("probe", keys);
  const std::string base = read_bytes("probe");
  const TreeReport before = check_tree(base);
  for (int i = 1; i <= keys; ++i) {
    write_bytes("probe", base);
    Handle kf = open_handle("probe", kSig, OPEN_UPDATE);
    if (delete_keyed_record(*kf, key_of(i).data()) != 1) return -1;
    kf.reset();
    if (wanted(before, check_tree(read_bytes("probe")))) {
      std::filesystem::remove("probe");
      return i;
    }
  }
  std::filesystem::remove("probe");
  return -1;
}

// Of 60 ascending keys: one whose delete merges up to the root (the root
// moves, two slots or more are freed), and one whose delete borrows from a
// sibling (no slot freed, keys move between nodes).
int merge_cascade_key() {
  static const int key = key_whose_delete(60, [](const TreeReport& b, const TreeReport& a) {
    return a.header[9] != b.header[9] && a.free_nodes.size() >= b.free_nodes.size() + 2;
  });
  return key;
}
int borrow_key() {
  static const int key = key_whose_delete(60, [](const TreeReport& b, const TreeReport& a) {
    if (a.free_nodes != b.free_nodes || a.tree_nodes != b.tree_nodes) return false;
    for (const CheckedEntry& e : a.entries) {
      for (const CheckedEntry& f : b.entries) {
        if (e.key == f.key && e.node != f.node) return true;
      }
    }
    return false;
  });
  return key;
}

struct Scenario {
  const char* name;
  std::function<void()> setup;  // writes "kf"
  std::function<int(KeyedFile&)> change;
  bool grows = false;
};

class FaultTest : public KeyfileTest, public ::testing::WithParamInterface<const char*> {};

std::map<std::string, Scenario> scenarios() {
  std::map<std::string, Scenario> s;
  s["ThreeLevelSplit"] = {"ThreeLevelSplit",
                          [] {
                            const int n = keys_before_three_level_split();
                            ASSERT_GT(n, 0);
                            ascending_file("kf", n);
                          },
                          [](KeyedFile& kf) { return insert_n(kf, keys_before_three_level_split() + 1); }};
  s["MergeCascade"] = {"MergeCascade",
                       [] {
                         ASSERT_GT(merge_cascade_key(), 0);
                         ascending_file("kf", 60);
                       },
                       [](KeyedFile& kf) { return delete_keyed_record(kf, key_of(merge_cascade_key()).data()); }};
  s["Borrow"] = {"Borrow",
                 [] {
                   ASSERT_GT(borrow_key(), 0);
                   ascending_file("kf", 60);
                 },
                 [](KeyedFile& kf) { return delete_keyed_record(kf, key_of(borrow_key()).data()); }};
  s["UpdateInPlace"] = {"UpdateInPlace", [] { ascending_file("kf", 30); },
                        [](KeyedFile& kf) {
                          std::string r = record_of(17);
                          r.back() = '!';
                          return update_keyed_record(kf, r.data(), static_cast<int32_t>(r.size()));
                        }};
  s["UpdateLonger"] = {"UpdateLonger", [] { ascending_file("kf", 30); },
                       [](KeyedFile& kf) {
                         const std::string r = record_of(17, 300);
                         return update_keyed_record(kf, r.data(), static_cast<int32_t>(r.size()));
                       }};
  s["Growth"] = {"Growth", [] { ascending_file("kf", 50, 50, 5); },
                 [](KeyedFile& kf) { return insert_n(kf, 51); }, true};
  return s;
}

TEST_P(FaultTest, EveryFailedCallLeavesTheFileAsItWas) {
  const Scenario sc = scenarios().at(GetParam());
  sc.setup();
  const std::string before = read_bytes("kf");
  const TreeReport was = check_tree(before);
  ASSERT_TRUE(was.ok()) << was.text();
  std::vector<std::string> records;
  {
    Handle ro = open_handle("kf", kSig);
    ASSERT_TRUE(ro);
    records = scan_all(*ro).records;
  }
  // The change once without a fault: its calls, and the keys it leaves.
  std::vector<std::string> changed_keys;
  int calls = 0;
  {
    KeyedFile* kf = open_keyed_file("kf", kSig, OPEN_UPDATE);
    ASSERT_NE(kf, nullptr);
    faults::arm(0);
    ASSERT_EQ(sc.change(*kf), 1);
    faults::disarm();
    calls = faults::counted();
    ASSERT_EQ(close_keyed_file(kf), 1);
    changed_keys = check_tree_file("kf").keys();
  }
  int faults = 0;
  for (int k = 1; k <= calls; ++k) {
    write_bytes("kf", before);
    KeyedFile* kf = open_keyed_file("kf", kSig, OPEN_UPDATE);
    ASSERT_NE(kf, nullptr);
    faults::arm(k);
    const int r = sc.change(*kf);
    faults::disarm();
    ASSERT_TRUE(faults::fired()) << "call " << k;
    const bool usable = kf->descriptor >= 0;
    const int closed = close_keyed_file(kf);
    if (usable) {
      EXPECT_EQ(closed, 1) << "call " << k;
    }
    EXPECT_EQ(dir_entries("."), std::vector<std::string>{"kf"}) << "call " << k << ": a copy left behind";
    const std::string after = read_bytes("kf");
    const TreeReport now = check_tree(after);
    ASSERT_TRUE(now.ok()) << "call " << k << "\n" << now.text();
    if (r == 1) {
      // A failure that harms nothing (the close of a descriptor given up
      // anyway): the change holds whole.
      EXPECT_EQ(now.keys(), changed_keys) << "call " << k << " failed, success reported";
      continue;
    }
    ++faults;
    EXPECT_NE(kf_last_error, KF_ERR_NOT_FOUND) << "call " << k << ": the key is there";
    EXPECT_EQ(now.keys(), was.keys()) << "call " << k;
    if (after != before) {
      // Only a growth whose rename was done may leave another file: the
      // grown one, with the same records.
      EXPECT_TRUE(sc.grows && now.header[5] == was.header[5] + 5) << "call " << k << ": the file changed";
    }
    Handle ro = open_handle("kf", kSig);
    ASSERT_TRUE(ro) << "call " << k;
    EXPECT_EQ(scan_all(*ro).records, records) << "call " << k;
  }
  EXPECT_GT(faults, 10) << "the change made its calls";
}

INSTANTIATE_TEST_SUITE_P(Changes, FaultTest,
                         ::testing::Values("ThreeLevelSplit", "MergeCascade", "Borrow", "UpdateInPlace",
                                           "UpdateLonger", "Growth"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(FaultTest, CloseWhoseSeekFailsWritesNothingAndSaysSo) {
  ascending_file("kf", 3);
  KeyedFile* kf = open_keyed_file("kf", kSig, OPEN_UPDATE);
  ASSERT_NE(kf, nullptr);
  ASSERT_EQ(insert_n(*kf, 4), 1);
  kf->growth = 9;  // a figure that only close writes, at offset 24
  const std::string before = read_bytes("kf");
  faults::arm(1);  // the seek to word 4
  EXPECT_EQ(close_keyed_file(kf), KF_ERR_OTHER);
  faults::disarm();
  EXPECT_TRUE(read_bytes("kf") == before) << "no word written elsewhere";
  EXPECT_EQ(kf_last_error, KF_ERR_OTHER);
  ASSERT_EQ(close_keyed_file(kf), 1) << "the handle stayed open";
  EXPECT_EQ(header_words("kf")[6], 9);
}

}  // namespace
}  // namespace kftest
