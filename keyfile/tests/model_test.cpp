// Randomised inserts, deletes and updates against a std::map model, for
// string keys, int32 keys and int16 keys above 32767, with the test-side
// checker after every step; then every key deleted.
#include <algorithm>
#include <map>
#include <random>

#include "temp_dir_env.h"
#include "keyfile/tests/support/tree_checker.h"

namespace kftest {
namespace {

using namespace keyfile;

// One row of test parameters, read through GetParam() by the key and record builders and by the
// test body. The integer rows give key_length 50 although their keys take four or two bytes.
// Inserts with an empty tail must still succeed there, so that length is no minimum for records
// with integer keys.
struct Family {
  const char* name;
  int32_t key_type;
  int32_t key_offset;
  int32_t key_length;
};

class ModelTest : public TempDirTest, public ::testing::WithParamInterface<Family> {
 protected:
  // The record's key bytes as they stand in a record, for a key number.
  std::string key_bytes(int n) const {
    // Each multiplier shares no factor with its modulus, so the 250 key numbers give distinct keys
    // in scattered order: for strings, 1 gives "K7919" and 10 gives "K79190", both blank-padded to
    // 12. The int16 values run from 32768 to 65534, so the top bit is set in each.
    const Family& f = GetParam();
    if (f.key_type == kKeyString) {
      std::string k = "K" + std::to_string(n * 7919 % 100003);
      k.resize(static_cast<std::size_t>(f.key_length), ' ');
      return k;
    }
    if (f.key_type == kKeyInt16) return le32(32768 + n * 97 % 32767).substr(0, 2);
    return le32(1 + n * 104729 % 1000003);
  }
  std::string record(int n, std::size_t tail) const {
    const Family& f = GetParam();
    std::string r(static_cast<std::size_t>(f.key_offset), 'h');
    r += key_bytes(n);
    // The filler letter depends on the tail length, so an update to another length usually changes
    // the content as well: a tail of 3 gives "ddd", a tail of 4 "eeee".
    r += std::string(tail, static_cast<char>('a' + tail % 26));
    return r;
  }
};

TEST_P(ModelTest, RandomSequenceKeepsTheTreeSound) {
  const Family& f = GetParam();
  if (KeyedFile* kf = create_keyed_file("kf", 9, f.key_type, f.key_offset, f.key_length, 6, 9)) {
    close_keyed_file(kf);
  }
  Handle kf = open_handle("kf", 9, OPEN_UPDATE);
  ASSERT_TRUE(kf);
  // The seed is fixed and plain remainders are taken instead of library distributions, so the step
  // number in a failure message leads to the same operation on another run or platform.
  std::mt19937 rng(20261226u + static_cast<unsigned>(f.key_type));
  std::map<std::string, std::string> model;  // checker key -> record
  const std::vector<int32_t> header = header_words("kf");
  const auto model_key = [&](const std::string& r) { return checker_record_key(header, r); };
  const int pool = 250;

  for (int step = 0; step < 3000; ++step) {
    const int n = static_cast<int>(rng() % pool);
    // 0 to 4 insert, 5 to 7 delete, 8 and 9 update. Inserts take effect on absent keys and deletes
    // on present ones, so the file settles where 0.5 * (1 - p) = 0.3 * p, near 156 of the 250
    // keys, and refusals stay frequent.
    const int op = static_cast<int>(rng() % 10);
    const std::string key = key_bytes(n);
    const bool present = model.count(model_key(record(n, 0))) > 0;
    // What a refused change must leave, byte for byte.
    const bool refusal = op < 5 ? present : !present;
    const std::string before = refusal ? read_bytes("kf") : std::string();
    if (op < 5) {
      const std::string r = record(n, rng() % 40);
      const int got = insert_keyed_record(*kf, r.data(), static_cast<int32_t>(r.size()));
      if (present) {
        ASSERT_EQ(got, KF_ERR_DUPLICATE) << step;
        ASSERT_TRUE(read_bytes("kf") == before) << step;
      } else {
        ASSERT_EQ(got, 1) << step;
        model[model_key(r)] = r;
      }
    } else if (op < 8) {
      const int got = delete_keyed_record(*kf, key.data());
      if (present) {
        ASSERT_EQ(got, 1) << step;
        model.erase(model_key(record(n, 0)));
      } else {
        ASSERT_EQ(got, KF_ERR_NOT_FOUND) << step;
        ASSERT_TRUE(read_bytes("kf") == before) << step;
      }
    } else {
      const std::string r = record(n, rng() % 60);
      const int got = update_keyed_record(*kf, r.data(), static_cast<int32_t>(r.size()));
      if (present) {
        ASSERT_EQ(got, 1) << step;
        model[model_key(r)] = r;
      } else {
        // Update returns the general code and leaves the reason in kf_last_error, whereas insert
        // and delete return the reason itself.
        ASSERT_EQ(got, KF_ERR_OTHER) << step;
        ASSERT_EQ(kf_last_error, KF_ERR_NOT_FOUND) << step;
        ASSERT_TRUE(read_bytes("kf") == before) << step;
      }
    }
    // Read from disk while the handle is still open, so each operation must have written its
    // nodes, header and record before it returned.
    const std::string now = read_bytes("kf");
    const TreeReport rep = check_tree(now);
    ASSERT_TRUE(rep.ok()) << "step " << step << "\n" << rep.text();
    ASSERT_EQ(rep.entries.size(), model.size()) << step;
    for (const CheckedEntry& e : rep.entries) {
      const auto it = model.find(e.key);
      ASSERT_NE(it, model.end()) << step;
      // A record starts with two 4-byte words, the deleted flag and the length, so its bytes begin
      // 8 past the offset the tree holds.
      const std::string stored = now.substr(static_cast<std::size_t>(e.record) + 8, it->second.size());
      ASSERT_TRUE(stored == it->second) << "step " << step << ": the key's record";
      ASSERT_EQ(file_word(now, e.record + 4), static_cast<int32_t>(it->second.size())) << step;
    }
  }

  // In the file's key order: integers by value.
  std::vector<std::pair<std::string, std::string>> ordered(model.begin(), model.end());
  // The map orders keys by bytes, which is wrong for little-endian integers: 256 (00 01 00 00)
  // would come before 1 (01 00 00 00).
  std::sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
    if (f.key_type == kKeyString) return a.first < b.first;
    return file_word(a.first, 0) < file_word(b.first, 0);
  });
  std::vector<std::string> want;
  for (const auto& [k, r] : ordered) want.push_back(r);
  // No earlier read has used this handle, so the scan starts at the first key.
  EXPECT_EQ(scan_all(*kf).records, want);
  EXPECT_GT(kf->capacity, 6) << "the file grew on the way";

  // Every key out: an empty tree, every slot used so far on the free list.
  for (const auto& [k, r] : model) {
    ASSERT_EQ(delete_keyed_record(*kf, r.data() + f.key_offset), 1);
  }
  const std::string empty = read_bytes("kf");
  const TreeReport rep = check_tree(empty);
  ASSERT_TRUE(rep.ok()) << rep.text();
  const std::vector<int32_t> w = header_words("kf");
  EXPECT_EQ(w[9], -1);
  EXPECT_EQ(w[4], 0);
  // Word 7 is the next never-used slot, so its distance from the 44-byte header, in 244-byte
  // nodes, counts the slots ever handed out: 776 would mean three.
  EXPECT_EQ(static_cast<int32_t>(rep.free_nodes.size()), (w[7] - 44) / 244);
  const int32_t last_freed = w[10];
  const std::string r = record(1, 3);
  ASSERT_EQ(insert_keyed_record(*kf, r.data(), static_cast<int32_t>(r.size())), 1);
  // The first insert into an empty tree needs a node for the root, which makes the root offset
  // show which slot was taken.
  EXPECT_EQ(header_words("kf")[9], last_freed) << "the most recently freed slot is taken first";
}

INSTANTIATE_TEST_SUITE_P(Families, ModelTest,
                         ::testing::Values(Family{"String", kKeyString, 3, 12},
                                           Family{"Int32", kKeyInt32, 0, 50},
                                           Family{"Int16", kKeyInt16, 5, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kftest
