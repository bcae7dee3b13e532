// Creating, opening and closing: the header on the file, the name rules and
// every refusal with its code.
#include <filesystem>

#include "keyfile_test_env.h"
#include "keyfile/names.h"

namespace kftest {
namespace {

using namespace keyfile;
namespace fs = std::filesystem;

using CreateOpenTest = KeyfileTest;

// The header is 11 words, 44 bytes: signature, key type, key offset, key length, record count,
// capacity, growth, next unused node, end of node area, root and free-list head. A new file has
// neither a root nor a free slot, so the last two are -1.
TEST_F(CreateOpenTest, NewFileHeaderBeforeAndAfterClose) {
  KeyedFile* kf = create_keyed_file("wx", 7, KEY_STRING, 0, 4, 4, 2);
  ASSERT_NE(kf, nullptr);
  EXPECT_EQ(fs::file_size("wx"), 1020u);
  // Next never-used node and end of node area reach the file only at close.
  EXPECT_EQ(header_words("wx"), (std::vector<int32_t>{7, 2, 0, 4, 0, 4, 2, 0, 0, -1, -1}));
  EXPECT_EQ(kf->next_unused_node, 44);
  EXPECT_EQ(kf->node_area_end, 1020);
  EXPECT_EQ(kf->append_position, 1020);
  EXPECT_EQ(kf->writable, 1);
  // A new string cursor holds key_length spaces, so the first scan step looks for the smallest key
  // above them.
  EXPECT_EQ(std::string(kf->str_cursor.key.bytes.data()), "    ");
  EXPECT_EQ(close_keyed_file(kf), 1);
  EXPECT_EQ(header_words("wx"), (std::vector<int32_t>{7, 2, 0, 4, 0, 4, 2, 44, 1020, -1, -1}));
  const std::string bytes = read_bytes("wx");
  ASSERT_EQ(bytes.size(), 1020u);
  // The last byte of the node area carries the low byte of its own offset: 1019 is 3 * 256 + 251,
  // so 251 is expected.
  EXPECT_EQ(static_cast<unsigned char>(bytes[1019]), 1019 & 0xFF);
}

// The sizes fit 44 header bytes plus capacity / 2 + 2 nodes of 244 bytes. Capacity 50 gives 27
// nodes and 6632 bytes, 0 and 1 both give 2 nodes and 532, and 5 gives 4 nodes and 1020.
TEST_F(CreateOpenTest, NodeAreaSizeFollowsCapacity) {
  const struct { int32_t capacity; uintmax_t size; } cases[] = {{50, 6632}, {0, 532}, {1, 532}, {5, 1020}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "cap" + std::to_string(n++);
    // Closing a null handle returns KF_ERR_OTHER, so expecting 1 also proves that the create
    // succeeded.
    ASSERT_EQ(close_keyed_file(create_keyed_file(name, 18, KEY_STRING, 0, 20, c.capacity, 5)), 1);
    EXPECT_EQ(fs::file_size(name), c.size) << "capacity " << c.capacity;
    EXPECT_EQ(header_words(name)[8], static_cast<int32_t>(c.size));
  }
}

TEST_F(CreateOpenTest, IntegerFilesCarryKeyLength50) {
  for (int32_t type : {KEY_INT32, KEY_INT16}) {
    const std::string name = "int" + std::to_string(type);
    // The key length passed is 8, yet integer files keep 50 in the handle and in header word 3.
    KeyedFile* kf = create_keyed_file(name, 3, type, 2, 8, 10, 5);
    ASSERT_NE(kf, nullptr);
    EXPECT_EQ(kf->key_length, 50);
    EXPECT_EQ(kf->int_cursor.key, 0);
    EXPECT_EQ(kf->int_cursor.node_offset, 0);
    ASSERT_EQ(close_keyed_file(kf), 1);
    EXPECT_EQ(header_words(name)[3], 50);
    EXPECT_EQ(header_words(name)[2], 2);
  }
}

// A name may have 14 characters after its last backslash, so the 15 letters fail. By the node
// sizes tested above, the largest capacity would need about 262 billion bytes, which 32-bit
// offsets cannot reach.
TEST_F(CreateOpenTest, CreateRefusals) {
  fs::create_directory("adir");
  const struct {
    const char* path;
    int32_t key_type, key_length, capacity, code;
  } cases[] = {
      {"abcdefghijklmno", KEY_STRING, 20, 50, KF_ERR_NAME},
      {"adir\\abcdefghijklmno", KEY_STRING, 20, 50, KF_ERR_NAME},
      {"adir/abcdefghijk", KEY_STRING, 20, 50, KF_ERR_NAME},  // '/' does not separate
      {"t0", 0, 20, 50, KF_ERR_KEY_TYPE},
      {"t4", 4, 20, 50, KF_ERR_KEY_TYPE},
      {"s51", KEY_STRING, 51, 50, KF_ERR_KEY_LEN},
      {"sneg", KEY_STRING, -1, 50, KF_ERR_KEY_LEN},
      {"i60", KEY_INT16, 60, 50, KF_ERR_KEY_LEN},  // tested before integers take 50
      {"i32", KEY_INT32, 51, 50, KF_ERR_KEY_LEN},
      {"capneg", KEY_STRING, 20, -1, KF_ERR_OTHER},
      {"capbig", KEY_STRING, 20, 2147483647, KF_ERR_OTHER},
      {"nodir/f", KEY_STRING, 20, 50, KF_ERR_OPEN},
  };
  for (const auto& c : cases) {
    kf_last_error = 0;
    EXPECT_EQ(create_keyed_file(c.path, 18, c.key_type, 0, c.key_length, c.capacity, 5), nullptr)
        << c.path;
    EXPECT_EQ(kf_last_error, c.code) << c.path;
    // A refusal must not leave a file behind, since that would turn the next create into
    // KF_ERR_EXISTS.
    EXPECT_FALSE(fs::exists(c.path)) << c.path;
  }
}

TEST_F(CreateOpenTest, CreateOnExistingFileLeavesItUntouched) {
  write_bytes("old", "keep these bytes");
  // Existence is tested before the key type.
  EXPECT_EQ(create_keyed_file("old", 18, 9, 0, 20, 50, 5), nullptr);
  EXPECT_EQ(kf_last_error, KF_ERR_EXISTS);
  EXPECT_EQ(read_bytes("old"), "keep these bytes");
}

// Only a backslash starts a new component, and 14 characters are the limit. "d/abcdefghijklmn"
// counts as 16 and fails; in the path with both separators the 15 characters after the backslash
// fail too.
TEST_F(CreateOpenTest, NameLengthRule) {
  const struct { const char* path; int ok; } cases[] = {
      {"abcdefghijklmn", 1},          {"abcdefghijklmno", 0},
      {"d\\abcdefghijklmn", 1},       {"d\\abcdefghijklmno", 0},
      {"c:\\x\\y\\proj_file", 1},     {"d/abcdefghijklmn", 0},
      {"a\\b/abcdefghijklm", 0},      {"\\abcdefghijklmn", 1},
      {"", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(check_name_length(c.path), c.ok) << c.path;
}

TEST_F(CreateOpenTest, FourteenCharacterComponentAfterBackslashOpens) {
  fs::create_directory("d");
  const std::string path = "d\\abcdefghijkl";  // 14 after the backslash
  ASSERT_EQ(close_keyed_file(create_keyed_file(path, 5, KEY_INT32, 0, 4, 4, 1)), 1);
  Handle kf = open_handle(path, 5);
  EXPECT_NE(kf, nullptr) << kf_last_error;
  // This path names no file, so KF_ERR_NAME rather than KF_ERR_NO_FILE shows that the name's
  // length is tested first.
  EXPECT_EQ(open_keyed_file("d\\abcdefghijklmno", 5, OPEN_READ_ONLY), nullptr);
  EXPECT_EQ(kf_last_error, KF_ERR_NAME);
}

// Here both separators count, unlike in check_name_length, and the last component is cut to 14
// characters: the 17 letters after "d/" lose their last three.
TEST_F(CreateOpenTest, ShortenedOpenName) {
  const struct { const char* path; const char* opened; } cases[] = {
      {"d/abcdefghijklmnopq", "d/abcdefghijklmn"},
      {"d\\abcdefghijklmnopq", "d\\abcdefghijklmn"},
      {"x\\y/abcdefghijklmnop", "x\\y/abcdefghijklmn"},
      {"abcdefghijklmnopq", "abcdefghijklmnopq"},    // no separator: as it is
      {"/abcdefghijklmnopq", "/abcdefghijklmnopq"},  // the first character is not looked at
      {"d/abcdefghijklmn", "d/abcdefghijklmn"},
  };
  for (const auto& c : cases) EXPECT_EQ(shorten_last_component(c.path), c.opened) << c.path;
}

// NO_TRUNCATE is read once per process, so each case runs in a process of its own.
class NoTruncateTest : public KeyfileTest {
 protected:
  void SetUp() override {
    KeyfileTest::SetUp();
    // The threadsafe style runs the test binary anew for the child, so NO_TRUNCATE has not been
    // read there yet. A plain fork would inherit a value already read in this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fs::create_directory("d");
  }
  // Exit code: 1 when the cut name was created, 2 when the whole name was.
  static int create_long_name() {
    const int fd = open_short_name("d/abcdefghijklmnopq", OS_READ_WRITE | OS_CREATE, OS_MODE_RW);
    close_fd(fd);
    if (fs::exists("d/abcdefghijklmn")) return 1;
    if (fs::exists("d/abcdefghijklmnopq")) return 2;
    // Neither file exists, a result that matches none of the expected exit codes.
    return 3;
  }
};

TEST_F(NoTruncateTest, UnsetCutsTheLastComponent) {
  EXPECT_EXIT(
      {
        unset_env("NO_TRUNCATE");
        std::exit(create_long_name());
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(NoTruncateTest, SetKeepsTheWholeName) {
  EXPECT_EXIT(
      {
        set_env("NO_TRUNCATE", "1");
        std::exit(create_long_name());
      },
      ::testing::ExitedWithCode(2), "");
}

// The first open settles the choice while the variable is unset, so the long name is still cut
// after it is set.
TEST_F(NoTruncateTest, ChangeAfterTheFirstOpenHasNoEffect) {
  EXPECT_EXIT(
      {
        unset_env("NO_TRUNCATE");
        close_fd(open_short_name("first", OS_READ_WRITE | OS_CREATE, OS_MODE_RW));
        set_env("NO_TRUNCATE", "1");
        std::exit(create_long_name());
      },
      ::testing::ExitedWithCode(1), "");
}

TEST_F(CreateOpenTest, OpenRefusals) {
  ASSERT_EQ(close_keyed_file(create_keyed_file("good", 18, KEY_STRING, 0, 20, 50, 5)), 1);
  fs::create_directory("adir");
  write_bytes("empty", "");
  // The explicit length 8 keeps the zero bytes, at the first of which the string would otherwise
  // end. Both files stop inside the header. short18 has the signature asked for and gives
  // KF_ERR_READ; short07 has another, and KF_ERR_SIGNATURE shows that a wrong signature is
  // reported ahead of the short header.
  write_bytes("short18", std::string("\x12\0\0\0\x02\0\0\0", 8));
  write_bytes("short07", std::string("\x07\0\0\0\x02\0\0\0", 8));
  const struct {
    const char* path;
    int32_t signature, mode, code;
  } cases[] = {
      {"abcdefghijklmno", 18, OPEN_READ_ONLY, KF_ERR_NAME},
      {"missing", 18, OPEN_READ_ONLY, KF_ERR_NO_FILE},
      {"missing", 18, 3, KF_ERR_NO_FILE},  // existence before mode
      {"good", 18, 3, KF_ERR_MODE},
      {"good", 18, 0, KF_ERR_MODE},
      {"good", 7, OPEN_READ_ONLY, KF_ERR_SIGNATURE},
      {"good", 7, OPEN_UPDATE, KF_ERR_SIGNATURE},
      {"adir", 18, OPEN_UPDATE, KF_ERR_OPEN},
      {"empty", 18, OPEN_READ_ONLY, KF_ERR_READ},
      {"short18", 18, OPEN_READ_ONLY, KF_ERR_READ},
      {"short07", 18, OPEN_READ_ONLY, KF_ERR_SIGNATURE},
  };
  for (const auto& c : cases) {
    const int free_fd = next_free_fd();
    kf_last_error = 0;
    EXPECT_EQ(open_keyed_file(c.path, c.signature, c.mode), nullptr) << c.path;
    EXPECT_EQ(kf_last_error, c.code) << c.path << " mode " << c.mode;
    EXPECT_EQ(next_free_fd(), free_fd) << "a descriptor was left open: " << c.path;
  }
}

TEST_F(CreateOpenTest, OpenReadsHeaderAndRootIntoHandle) {
  FixtureSpec spec;
  spec.header.signature = 33;
  spec.header.key_length = 6;
  spec.header.key_offset = 1;
  spec.header.growth = 9;
  // With key offset 1 and key length 6 the keys run from "key10#" to "key21#"; the leading '#' is
  // not part of them.
  for (int i = 0; i < 12; ++i) spec.records.push_back("#key" + std::to_string(10 + i) + "#####");
  const FixtureFile file = make_fixture(spec);
  file.write("hdr");
  Handle kf = open_handle("hdr", 33, OPEN_UPDATE);
  ASSERT_NE(kf, nullptr) << kf_last_error;
  EXPECT_EQ(kf->writable, 1);
  EXPECT_EQ(kf->key_type, KEY_STRING);
  EXPECT_EQ(kf->key_offset, 1);
  EXPECT_EQ(kf->key_length, 6);
  EXPECT_EQ(kf->record_count, 12);
  EXPECT_EQ(kf->capacity, file.header.capacity);
  EXPECT_EQ(kf->growth, 9);
  EXPECT_EQ(kf->next_unused_node, file.header.next_unused_node);
  EXPECT_EQ(kf->node_area_end, file.layout_end());
  EXPECT_EQ(kf->root_offset, file.header.root_offset);
  EXPECT_EQ(kf->free_list_head, -1);
  EXPECT_EQ(kf->append_position, static_cast<int32_t>(file.image().size()));
  // These are the byte offsets of header words 4, 7 and 9, at 4 bytes a word.
  EXPECT_EQ(kf->record_count_pos, 16);
  EXPECT_EQ(kf->next_node_pos, 28);
  EXPECT_EQ(kf->root_pair_pos, 36);
  EXPECT_EQ(std::string(kf->str_cursor.key.bytes.data()), "      ");
  EXPECT_EQ(kf->cached_root.key_count, 2);  // 12 keys: a root of 2 over three leaves
}

// Closing can write header words, but when nothing has changed they must equal the bytes already
// there. The scan must return the 40 live records and neither of the deleted ones.
TEST_F(CreateOpenTest, ClosingUnchangedFilesKeepsEveryByte) {
  FixtureSpec spec;
  spec.header.key_length = 8;
  for (int i = 0; i < 40; ++i) spec.records.push_back("rec" + std::to_string(1000 + i) + "-data");
  spec.deleted_records = {"gone0001", "gone0002"};
  spec.shape.free_every = 3;
  make_fixture(spec).write("same");
  const std::string before = read_bytes("same");
  for (int32_t mode : {OPEN_READ_ONLY, OPEN_UPDATE}) {
    KeyedFile* kf = open_keyed_file("same", 7, mode);
    ASSERT_NE(kf, nullptr);
    EXPECT_EQ(scan_all(*kf).records.size(), 40u);
    EXPECT_EQ(close_keyed_file(kf), 1);
    EXPECT_EQ(read_bytes("same"), before) << "mode " << mode;
  }
}

TEST_F(CreateOpenTest, TemporaryNamesAreUnused) {
  const auto first = make_temp_name("t_XXXXXX");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 8u);
  EXPECT_EQ(first->substr(0, 2), "t_");
  EXPECT_EQ(first->find('X'), std::string::npos);
  // A file under the first name makes that name taken, so the next call has to choose another.
  write_bytes(*first, "taken");
  const auto second = make_temp_name("t_XXXXXX");
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first);
  // Mode 0 asks whether the path exists; a non-zero answer means that it does not.
  EXPECT_NE(check_access(*second, 0), 0);
  // A template that does not end in six X's yields no name.
  EXPECT_FALSE(make_temp_name("t_XXXXX."));
  EXPECT_FALSE(make_temp_name("XXX"));
}

TEST_F(CreateOpenTest, CloseOfNothingIsRefused) {
  EXPECT_EQ(close_keyed_file(nullptr), KF_ERR_OTHER);
  EXPECT_EQ(kf_last_error, KF_ERR_OTHER);
}

}  // namespace
}  // namespace kftest
