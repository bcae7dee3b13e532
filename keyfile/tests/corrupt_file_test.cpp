// Damaged files: each is refused with one of the library's codes, and no
// search or scan crashes, loops or reads outside its buffers.
#include <functional>

#include "keyfile_test_env.h"

namespace kftest {
namespace {

using namespace keyfile;

// A sound three-level string file and the places in it that the cases damage.
struct Sound {
  FixtureFile file{FixtureHeader{}};
  std::vector<std::string> keys;  // in key order
  int32_t root = 0, inner = 0, leaf = 0, leaf_record = 0, last_leaf = 0;
};

// Joins four little-endian bytes from the highest down, so 2C 00 00 00 gives 44. The cast to
// unsigned char stops a byte of 80 hex or above from being sign-extended over the others.
int32_t word_at(const std::string& image, int32_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(image[at + i]);
  return static_cast<int32_t>(v);
}

Sound sound_file() {
  FixtureSpec spec;
  spec.header.key_length = 8;
  for (int i = 0; i < 30; ++i) {
    // Keys run from name1000 to name1087 in steps of 3, each exactly the 8 bytes of key_length, so
    // text order is numeric order.
    const std::string key = "name" + std::to_string(1000 + i * 3);
    spec.records.push_back(key + "/record");
  }
  spec.deleted_records = {"gone/old"};
  spec.shape = {3, 4};
  Sound s;
  s.file = make_fixture(spec);
  for (const auto& r : spec.records) s.keys.push_back(r.substr(0, 8));
  const std::string image = s.file.image();
  s.root = s.file.header.root_offset;
  // A node starts with its key count; record offsets follow at 4, child offsets at 20 and keys at
  // 40. Following first children from the root leads to the leaf with the smallest key.
  s.inner = word_at(image, s.root + 20);
  s.leaf = word_at(image, s.inner + 20);
  s.leaf_record = word_at(image, s.leaf + 4);
  // A node with n keys has n + 1 children, so its last child offset stands at 20 + 4 * n: a root
  // of 2 keys has it at 28.
  const int32_t inner_last = word_at(image, s.root + 20 + 4 * word_at(image, s.root));
  s.last_leaf = word_at(image, inner_last + 20 + 4 * word_at(image, inner_last));
  return s;
}

struct Damage {
  const char* name;
  std::function<void(Sound&)> apply;
  int32_t open_code;  // 0: the file opens
  // What reading the first key ("eq") gives; 0: not checked.
  int32_t first_key_code;
};

// Looking up the first key passes the root, the first inner node and the first leaf, so damage on
// that path shows in first_key_code. Opening reads the header and the root, which is why a root
// count of 5 is refused there but an inner count of 7 only at the look-up.
const Damage kDamages[] = {
    {"root key count 5", [](Sound& s) { s.file.patch32(s.root, 5); }, KF_ERR_READ, 0},
    {"root key count -1", [](Sound& s) { s.file.patch32(s.root, -1); }, KF_ERR_READ, 0},
    {"root key count 0", [](Sound& s) { s.file.patch32(s.root, 0); }, 0, KF_ERR_READ},
    {"inner key count 7", [](Sound& s) { s.file.patch32(s.inner, 7); }, 0, KF_ERR_READ},
    {"leaf key count huge", [](Sound& s) { s.file.patch32(s.leaf, 0x7fffffff); }, 0, KF_ERR_READ},
    {"child points at the root", [](Sound& s) { s.file.patch32(s.inner + 20, s.root); }, 0, KF_ERR_READ},
    {"child points at itself", [](Sound& s) { s.file.patch32(s.inner + 20, s.inner); }, 0, KF_ERR_READ},
    {"child inside the header", [](Sound& s) { s.file.patch32(s.inner + 20, 8); }, 0, KF_ERR_READ},
    {"child past the end", [](Sound& s) { s.file.patch32(s.inner + 20, 1 << 24); }, 0, KF_ERR_READ},
    {"child at -2", [](Sound& s) { s.file.patch32(s.inner + 20, -2); }, 0, KF_ERR_READ},
    {"child at an odd offset", [](Sound& s) { s.file.patch32(s.inner + 20, s.leaf + 1); }, 0, 0},
    {"inner child -1", [](Sound& s) { s.file.patch32(s.inner + 20, -1); }, 0, KF_ERR_NOT_FOUND},
    {"record inside the header", [](Sound& s) { s.file.patch32(s.leaf + 4, 0); }, 0, KF_ERR_READ},
    {"record past the end", [](Sound& s) { s.file.patch32(s.leaf + 4, 1 << 24); }, 0, KF_ERR_READ},
    {"record offset negative", [](Sound& s) { s.file.patch32(s.leaf + 4, -100); }, 0, KF_ERR_READ},
    {"record length past the end", [](Sound& s) { s.file.patch32(s.leaf_record + 4, 1 << 20); }, 0,
     KF_ERR_RECORD_LEN},
    {"record length negative", [](Sound& s) { s.file.patch32(s.leaf_record + 4, -16); }, 0, KF_ERR_READ},
    {"deleted flag 7", [](Sound& s) { s.file.patch32(s.leaf_record, 7); }, 0, KF_ERR_OTHER},
    {"keys out of order", [](Sound& s) { s.file.patch(s.leaf + 40, "zzzzzzzz"); }, 0, 0},
    {"inner keys out of order", [](Sound& s) { s.file.patch(s.inner + 40, std::string(8, '\x01')); }, 0, 0},
    {"last leaf keys all equal",
     [](Sound& s) {
       // Key slots are 51 bytes apart, so the four begin at 40, 91, 142 and 193. All get the
       // file's greatest key, and a scan must still not return it twice.
       for (int i = 0; i < 4; ++i) s.file.patch(s.last_leaf + 40 + 51 * i, "name1087");
     },
     0, 0},
    {"root inside the header", [](Sound& s) { s.file.header.root_offset = 12; }, KF_ERR_READ, 0},
    {"root past the end", [](Sound& s) { s.file.header.root_offset = 1 << 24; }, KF_ERR_READ, 0},
    {"free-list head inside the header", [](Sound& s) { s.file.header.free_list_head = 4; }, KF_ERR_READ, 0},
    {"no root but records", [](Sound& s) { s.file.header.root_offset = -1; }, 0, KF_ERR_NOT_FOUND},
    {"record count 0", [](Sound& s) { s.file.header.record_count = 0; }, 0, KF_ERR_EMPTY},
    {"record count negative", [](Sound& s) { s.file.header.record_count = -4; }, 0, 1},
    {"key length 51", [](Sound& s) { s.file.header.key_length = 51; }, KF_ERR_KEY_LEN, 0},
    {"key length -3", [](Sound& s) { s.file.header.key_length = -3; }, KF_ERR_KEY_LEN, 0},
    {"key length 0", [](Sound& s) { s.file.header.key_length = 0; }, 0, 1},
    {"key type 0", [](Sound& s) { s.file.header.key_type = 0; }, 0, KF_ERR_OTHER},
    {"integer type over string keys", [](Sound& s) { s.file.header.key_type = kKeyInt32; }, 0, 0},
    {"header cut at 30 bytes", [](Sound& s) { s.file.truncate(30); }, KF_ERR_READ, 0},
    {"header cut at 3 bytes", [](Sound& s) { s.file.truncate(3); }, KF_ERR_READ, 0},
    {"cut inside the node area", [](Sound& s) { s.file.truncate(s.leaf + 100); }, KF_ERR_READ, 0},
    {"cut inside a record", [](Sound& s) { s.file.truncate(s.leaf_record + 10); }, 0, KF_ERR_READ},
    {"stale end of node area", [](Sound& s) { s.file.header.node_area_end = 0; }, 0, 1},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// KeyfileTest already is a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class CorruptFileTest : public KeyfileTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(CorruptFileTest, RefusedWithoutHarm) {
  const Damage& d = GetParam();
  Sound s = sound_file();
  d.apply(s);
  s.file.write("bad");
  // The next free descriptor is noted before opening; the same number afterwards shows that
  // neither a refused open nor a close left one behind.
  const int free_fd = next_free_fd();
  for (int32_t mode : {OPEN_READ_ONLY, OPEN_UPDATE}) {
    // Cleared so that a code left by the previous pass cannot satisfy the check below.
    kf_last_error = 0;
    KeyedFile* kf = open_keyed_file("bad", 7, mode);
    if (d.open_code != 0) {
      EXPECT_EQ(kf, nullptr);
      EXPECT_EQ(kf_last_error, d.open_code);
      EXPECT_EQ(next_free_fd(), free_fd);
      continue;
    }
    ASSERT_NE(kf, nullptr) << "open: " << kf_last_error;
    if (d.first_key_code != 0) {
      EXPECT_EQ(read_record(*kf, s.keys[0], "eq").code, d.first_key_code);
    }
    // Every look-up ends with a result; a scan ends by itself, each key
    // above the one before.
    for (const auto& key : s.keys) {
      for (const char* m : {"eq", "gt", "ge"}) {
        const int r = read_record(*kf, key, m).code;
        EXPECT_TRUE(r == 1 || r < 0);
      }
    }
    // Greater-than searches move a handle's cursor, so the scan gets a handle of its own, whose
    // cursor still stands where opening put it.
    Handle fresh(open_keyed_file("bad", 7, OPEN_READ_ONLY));
    ASSERT_NE(fresh, nullptr);
    const Scan scan = scan_all(*fresh, 200);
    EXPECT_LT(scan.end_code, 0);
    for (std::size_t i = 1; i < scan.records.size(); ++i) {
      // The first 8 bytes of a record are its key. Strictly less also rules out a key returned
      // twice.
      EXPECT_LT(scan.records[i - 1].substr(0, 8), scan.records[i].substr(0, 8));
    }
    // This handle's descriptor has to be closed before the check below, or it would count as left
    // open.
    fresh.reset();
    EXPECT_EQ(close_keyed_file(kf), 1);
    EXPECT_EQ(next_free_fd(), free_fd);
  }
}

std::string damage_name(const ::testing::TestParamInfo<Damage>& info) {
  std::string n = info.param.name;
  for (char& c : n) {
    // GoogleTest takes only letters, digits and underscores here, so "root key count -1" becomes
    // root_key_count__1; names must stay distinct after the replacement. The cast is needed
    // because isalnum is undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(Damages, CorruptFileTest, ::testing::ValuesIn(kDamages), damage_name);

}  // namespace
}  // namespace kftest
