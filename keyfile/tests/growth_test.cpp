// Growth of a keyed file through a temporary copy: the moved record area and
// record offsets, the handle afterwards, repeated growth, the second
// temporary name, and failures that must leave the file as it was.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "temp_dir_env.h"
#include "keyfile/project_list.h"
#include "keyfile/tests/support/tree_checker.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kftest {
namespace {

using namespace keyfile;
using GrowthTest = TempDirTest;

// One fixture and its growth. distance is how far the record area must move: ((capacity + growth)
// / 2 - capacity / 2) * NODE_SIZE, with both halves rounded down. For 50 and 5 that is (27 - 25) *
// 244 = 488. Tests that do not read it pass any value.
struct GrowCase {
  const char* name;
  int32_t key_type;
  int32_t capacity;
  int32_t growth;
  int records;
  int levels;
  int free_every;
  int deleted;
  int32_t distance;
};

std::string int_record(int32_t key_type, int32_t key) {
  // The key comes first in little-endian order, and a 16-bit key keeps the low two bytes: 60000 is
  // stored as 60 EA in hex. The payload repeats the full number, so each record can be told apart
  // by its text.
  std::string r = key_type == kKeyInt16 ? le32(key).substr(0, 2) : le32(key);
  return r + "payload-" + std::to_string(key);
}

FixtureSpec spec_for(const GrowCase& c) {
  FixtureSpec spec;
  if (c.key_type == kKeyString) {
    spec.header = project_header(c.capacity);
    // The numbers run 1000, 1007 and so on, up to 1343 for 50 records. They keep four digits, so
    // text order and number order agree.
    for (int i = 0; i < c.records; ++i) spec.records.push_back(project_record("PRJ" + std::to_string(1000 + i * 7)));
    for (int i = 0; i < c.deleted; ++i) spec.deleted_records.push_back(project_record("OLD" + std::to_string(i), 'x'));
  } else {
    spec.header.key_type = c.key_type;
    spec.header.key_length = 50;
    spec.header.key_offset = 0;
    spec.header.capacity = c.capacity;
    // Integer keys are handed over in descending order, so the order of the list is not key order.
    // The 16-bit keys run from 60000 down to 51271 for 30 records, all with the top bit set. The
    // deleted keys start at 7 and do not meet the live ones.
    for (int i = 0; i < c.records; ++i) spec.records.push_back(int_record(c.key_type, (c.key_type == kKeyInt16 ? 60000 : 100000) - i * 301));
    for (int i = 0; i < c.deleted; ++i) spec.deleted_records.push_back(int_record(c.key_type, 7 + i));
  }
  spec.header.growth = c.growth;
  spec.shape.levels = c.levels;
  spec.shape.free_every = c.free_every;
  return spec;
}

// The records in key order, as a scan gives them.
std::vector<std::string> in_key_order(const FixtureSpec& spec) {
  std::vector<std::string> r = spec.records;
  // Keys are compared as slots of their type, not as record bytes. Little-endian integers do not
  // sort bytewise: 256 is 00 01 and would come before 1, which is 01 00.
  std::sort(r.begin(), r.end(), [&](const std::string& a, const std::string& b) {
    return slot_less(spec.header.key_type, record_slot(spec.header, a), record_slot(spec.header, b));
  });
  return r;
}

// What growth must have made of the bytes: the same tree and free list in the
// same slots, every record offset moved by the distance, the record area
// behind the new node area, the new capacity and end of node area.
void expect_grown(const std::string& before, const std::string& after, int32_t distance, int32_t new_capacity) {
  // Both images must pass the tree check before their parts are compared. A failed ASSERT leaves
  // only this helper; the calling test goes on.
  const TreeReport b = check_tree(before);
  const TreeReport a = check_tree(after);
  ASSERT_TRUE(b.ok()) << b.text();
  ASSERT_TRUE(a.ok()) << a.text();
  // Starting from the old header and changing just words 5 and 8 makes the comparison cover the
  // other words too, among them the root offset and the next unused node.
  std::vector<int32_t> want_header = b.header;
  want_header[5] = new_capacity;
  want_header[8] = b.header[8] + distance;
  EXPECT_EQ(a.header, want_header);
  EXPECT_EQ(a.tree_nodes, b.tree_nodes);
  EXPECT_EQ(a.free_nodes, b.free_nodes);
  ASSERT_EQ(a.entries.size(), b.entries.size());
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    EXPECT_EQ(a.entries[i].key, b.entries[i].key);
    // The same node for each entry shows that growth did not rebuild the tree; only the record
    // offset may differ, and by exactly the distance.
    EXPECT_EQ(a.entries[i].node, b.entries[i].node);
    EXPECT_EQ(a.entries[i].record, b.entries[i].record + distance);
  }
  ASSERT_EQ(after.size(), before.size() + static_cast<std::size_t>(distance));
  // Each image is cut at its own end of node area, so this compares everything from there to the
  // end of the file, the deleted records included.
  EXPECT_TRUE(after.substr(static_cast<std::size_t>(a.header[8])) == before.substr(static_cast<std::size_t>(b.header[8])))
      << "the record area moved unchanged";
  // Node slots: byte for byte, except the record offsets of tree nodes.
  std::string want_slots = before.substr(44, static_cast<std::size_t>(b.header[7] - 44));
  for (int32_t node : b.tree_nodes) {
    // The count is the node's first byte. The cast through unsigned char keeps a value above 127
    // from turning negative.
    const int32_t count = static_cast<int32_t>(static_cast<unsigned char>(before[node]));
    for (int i = 0; i < count; ++i) {
      // want_slots starts at file offset 44, and a node's record offsets start 4 bytes into the
      // node. For the node at 288 and i = 1 the position is 288 - 44 + 4 + 4 = 252.
      const std::size_t at = static_cast<std::size_t>(node - 44 + 4 + 4 * i);
      int32_t v = 0;
      std::memcpy(&v, &want_slots[at], 4);  // the tests run little-endian
      want_slots.replace(at, 4, le32(v + distance));
    }
  }
  // The comparison ends at the old next unused node, header word 7. Slots behind it have never
  // held a node and are not judged.
  EXPECT_TRUE(after.substr(44, want_slots.size()) == want_slots) << "node slots as before, offsets moved";
}

class GrowthCases : public GrowthTest, public ::testing::WithParamInterface<GrowCase> {};

TEST_P(GrowthCases, MovesRecordAreaAndOffsets) {
  const GrowCase& c = GetParam();
  const FixtureSpec spec = spec_for(c);
  make_fixture(spec).write("kf");
  const std::string before = read_bytes("kf");
  const std::vector<int32_t> words = header_words("kf");
  {
    // The signature is read back from the fixture, because the integer fixtures keep the header's
    // default one while the string fixtures use the project header.
    Handle kf = open_handle("kf", words[0], OPEN_UPDATE);
    ASSERT_TRUE(kf);
    ASSERT_EQ(grow_keyed_file(*kf), 1);
    EXPECT_GE(kf->descriptor, 0);
    EXPECT_EQ(kf->capacity, words[5] + c.growth);
    EXPECT_EQ(kf->node_area_end, words[8] + c.distance);
    // The append position is the end of the file, so it moves by the same distance as the records.
    EXPECT_EQ(kf->append_position, static_cast<int32_t>(before.size()) + c.distance);
    EXPECT_EQ(kf->record_count, c.records);
    const std::string now = read_bytes("kf");
    // An empty tree has no root to compare. Otherwise the cached root must carry the moved record
    // offsets, since a stale one would send reads to the old positions.
    if (kf->root_offset != NO_OFFSET) {
      const NodeImage cached = encode_node(kf->cached_root);
      EXPECT_TRUE(now.substr(static_cast<std::size_t>(kf->root_offset), NODE_SIZE) ==
                  std::string(cached.begin(), cached.end()))
          << "the cached root is the file's";
    }
    const std::vector<std::string> sorted = in_key_order(spec);
    for (const std::string& r : sorted) {
      // String keys take the first 20 bytes. Integer keys take four, which for a 16-bit key means
      // its two bytes and the first two of the payload.
      const std::string key = c.key_type == kKeyString ? r.substr(0, 20) : r.substr(0, 4);
      EXPECT_EQ(read_record(*kf, key, "eq").record, r);
    }
    EXPECT_EQ(scan_all(*kf).records, sorted);
  }
  // This runs after the handle's block has ended, so what the close writes is judged too.
  expect_grown(before, read_bytes("kf"), c.distance, words[5] + c.growth);
}

// The cases cover the edges of the distance formula. Going from 4 to 5 leaves both halves at 2, so
// nothing moves and just the capacity changes. Going from 200 to 207 adds 103 - 100 = 3 slots, or
// 732 bytes, and from 30 to 32 one slot, or 244.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GrowthCases,
    ::testing::Values(
        // proj_file's figures: the record area moves from 6632 to 7120.
        GrowCase{"ProjFile", kKeyString, 50, 5, 50, 3, 5, 3, 488},
        GrowCase{"DistanceZero", kKeyString, 4, 1, 4, 1, 0, 0, 0},
        GrowCase{"LeafRootSmallRecordArea", kKeyString, 4, 5, 3, 1, 0, 1, 488},
        GrowCase{"EmptyTree", kKeyString, 4, 5, 0, 0, 0, 0, 488},
        GrowCase{"IntKeysFourLevels", kKeyInt32, 200, 7, 150, 4, 4, 5, 732},
        GrowCase{"Int16Keys", kKeyInt16, 30, 2, 30, 3, 3, 2, 244}),
    [](const auto& info) { return std::string(info.param.name); });

// Fixed numbers stand here instead of ones computed by the helpers. The node area starts at 44 and
// has capacity / 2 + 2 slots: 44 + 27 * 244 = 6632 before, 44 + 29 * 244 = 7120 after.
TEST_F(GrowthTest, ProjFileFigures) {
  const FixtureSpec spec = spec_for({"", kKeyString, 50, 5, 50, 3, 5, 3, 488});
  make_fixture(spec).write("proj_file");
  ASSERT_EQ(header_words("proj_file")[8], 6632);
  Handle kf = open_handle("proj_file", PROJ_SIGNATURE, OPEN_UPDATE);
  ASSERT_EQ(grow_keyed_file(*kf), 1);
  kf.reset();
  const std::vector<int32_t> w = header_words("proj_file");
  EXPECT_EQ(w[5], 55);
  EXPECT_EQ(w[8], 7120);
  EXPECT_EQ(w[1], kKeyString);
  EXPECT_EQ(w[2], 0);
  EXPECT_EQ(w[3], 20);
}

std::string fixture_path_with_dirs() {
  std::filesystem::create_directories("sub/dir");
  // The library gets the path with backslashes, while the tests' own file calls use "sub/dir/kf",
  // which works on both platforms. Calling this again with the directories in place does no harm.
  return "sub\\dir\\kf";
}

TEST_F(GrowthTest, ThirtyGrowthsInOneProcess) {
  const FixtureSpec spec = spec_for({"", kKeyString, 10, 5, 10, 2, 2, 2, 0});
  const std::string path = fixture_path_with_dirs();
  make_fixture(spec).write("sub/dir/kf");
  const std::string first = read_bytes("sub/dir/kf");
  const int32_t capacity = header_words("sub/dir/kf")[5];
  {
    Handle kf = open_handle(path, PROJ_SIGNATURE, OPEN_UPDATE);
    ASSERT_TRUE(kf);
    for (int i = 0; i < 30; ++i) {
      ASSERT_EQ(grow_keyed_file(*kf), 1) << "growth " << i + 1;
      // Checked after every growth, so a leftover copy is reported at the growth that left it.
      ASSERT_EQ(dir_entries(kTempDir), std::vector<std::string>{}) << "growth " << i + 1;
      ASSERT_EQ(dir_entries("sub/dir"), std::vector<std::string>{"kf"}) << "growth " << i + 1;
    }
    EXPECT_EQ(kf->capacity, capacity + 150);
    EXPECT_EQ(scan_all(*kf).records, in_key_order(spec));
  }
  // Single growths add 2 or 3 slots in turn (10 to 15 gives 7 - 5, 15 to 20 gives 10 - 7), but the
  // sum depends on the first and last capacity alone: 80 - 5 = 75 slots, or 18300 bytes.
  const int32_t distance = ((capacity + 150) / 2 - capacity / 2) * NODE_SIZE;
  expect_grown(first, read_bytes("sub/dir/kf"), distance, capacity + 150);
}

TEST_F(GrowthTest, SecondTemporaryNameUsesTheBaseName) {
  // Every name of the first form taken in the file's own directory: growth
  // falls back to "kf.tmp" beside the file.
  const std::string path = fixture_path_with_dirs();
  std::vector<std::string> taken;
  // Creating a file under each returned name makes the next call choose another one, until none is
  // left. The bound of 26 inside the loop stops it if names keep coming.
  while (auto name = make_temp_name("sub\\dir\\t_XXXXXX")) {
    std::string file = *name;
    // write_bytes needs forward slashes on the host, where a backslash would be part of the file
    // name.
    std::replace(file.begin(), file.end(), '\\', '/');
    write_bytes(file, "mine");
    taken.push_back(file);
    ASSERT_LE(taken.size(), 26u);
  }
  ASSERT_EQ(taken.size(), 26u);
  const FixtureSpec spec = spec_for({"", kKeyString, 6, 4, 6, 2, 0, 0, 0});
  make_fixture(spec).write("sub/dir/kf");
  const std::string before = read_bytes("sub/dir/kf");
  {
    Handle kf = open_handle(path, PROJ_SIGNATURE, OPEN_UPDATE);
    ASSERT_EQ(grow_keyed_file(*kf), 1);
    // No 28th entry means that kf.tmp became kf by the rename and was not left beside it.
    EXPECT_EQ(dir_entries("sub/dir").size(), 27u) << "the 26 names and kf";

    // With that name taken as well, growth finds no new file to create and
    // changes nothing.
    write_bytes("sub/dir/kf.tmp", "old tail that must not be reused");
    // The first growth has already changed the file, so the refused one is measured against this
    // newer image and not against before.
    const std::string grown = read_bytes("sub/dir/kf");
    const int32_t fd = kf->descriptor, capacity = kf->capacity;
    EXPECT_EQ(grow_keyed_file(*kf), KF_ERR_OTHER);
    EXPECT_EQ(kf->descriptor, fd);
    EXPECT_EQ(kf->capacity, capacity);
    EXPECT_TRUE(read_bytes("sub/dir/kf") == grown);
    EXPECT_EQ(read_bytes("sub/dir/kf.tmp"), "old tail that must not be reused");
    EXPECT_EQ(scan_all(*kf).records, in_key_order(spec));
  }
  // The capacity is 10, not 14: one growth of 4 counted and the refused one did not. The move is
  // (5 - 3) * 244 = 488.
  expect_grown(before, read_bytes("sub/dir/kf"), 488, 10);
  for (const auto& f : taken) std::filesystem::remove(f);
  std::filesystem::remove("sub/dir/kf.tmp");
}

TEST_F(GrowthTest, TheCopyIsMadeBesideTheFileWhateverTempSays) {
  // TEMP naming a file, and naming a directory elsewhere: the copy is made
  // in the keyed file's own directory and renamed over it, nothing is left
  // in either place.
  write_bytes("afile", "x");
  for (const char* temp : {"afile", kTempDir}) {
    set_env("TEMP", temp);
    const FixtureSpec spec = spec_for({"", kKeyString, 8, 5, 8, 2, 0, 1, 0});
    const std::string path = fixture_path_with_dirs();
    make_fixture(spec).write("sub/dir/kf");
    const std::string before = read_bytes("sub/dir/kf");
    {
      Handle kf = open_handle(path, PROJ_SIGNATURE, OPEN_UPDATE);
      ASSERT_EQ(grow_keyed_file(*kf), 1) << temp;
      EXPECT_EQ(scan_all(*kf).records, in_key_order(spec)) << temp;
    }
    EXPECT_EQ(dir_entries("sub/dir"), std::vector<std::string>{"kf"}) << temp;
    EXPECT_EQ(read_bytes("afile"), "x");
    expect_grown(before, read_bytes("sub/dir/kf"), 488, 13);
    // The next round builds its fixture at the same path and starts without the grown file.
    std::filesystem::remove("sub/dir/kf");
  }
}

TEST_F(GrowthTest, RefusedWithoutRoomToAdd) {
  // A read-only handle, and growth figures of 0 or less, change nothing.
  for (int32_t growth : {5, 0, -4}) {
    FixtureSpec spec = spec_for({"", kKeyString, 8, growth, 8, 2, 0, 0, 0});
    make_fixture(spec).write("kf");
    const std::string before = read_bytes("kf");
    // The growth figure of 5 would be valid, so in that round the read-only handle is the one
    // reason for the refusal. The other two rounds open for update and are refused for the figure.
    Handle kf = open_handle("kf", PROJ_SIGNATURE, growth == 5 ? OPEN_READ_ONLY : OPEN_UPDATE);
    EXPECT_EQ(grow_keyed_file(*kf), KF_ERR_OTHER) << growth;
    EXPECT_EQ(scan_all(*kf).records.size(), 8u);
    // The close comes before the comparison, so a header word written by it would show up as well.
    kf.reset();
    EXPECT_TRUE(read_bytes("kf") == before) << growth;
    std::filesystem::remove("kf");
  }
}

#ifdef _WIN32
TEST_F(GrowthTest, AReplaceTheSystemRefusesLeavesFileAndHandleAsTheyWere) {
  // Another handle holds the keyed file open without sharing its deletion:
  // the rename over it is refused, the copy is removed, and the handle goes
  // on with the old file.
  const FixtureSpec spec = spec_for({"", kKeyString, 50, 5, 50, 3, 5, 3, 488});
  make_fixture(spec).write("kf");
  const std::string before = read_bytes("kf");
  Handle kf = open_handle("kf", PROJ_SIGNATURE, OPEN_UPDATE);
  ASSERT_TRUE(kf);
  // Sharing reads and writes lets the keyed file's own handle go on working. Leaving out
  // FILE_SHARE_DELETE is what makes the system refuse the replacement.
  HANDLE held = CreateFileA("kf", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // A copy of the handle's figures, taken before the attempt, to compare with afterwards.
  const KeyedFile was = *kf;
  EXPECT_EQ(grow_keyed_file(*kf), KF_ERR_OTHER);
  EXPECT_GE(kf->descriptor, 0) << "the handle is usable";
  EXPECT_EQ(kf->capacity, was.capacity);
  EXPECT_EQ(kf->node_area_end, was.node_area_end);
  EXPECT_EQ(kf->append_position, was.append_position);
  EXPECT_TRUE(read_bytes("kf") == before);
  EXPECT_EQ(dir_entries("."), (std::vector<std::string>{"kf", "tmp"})) << "no copy left";
  EXPECT_EQ(scan_all(*kf).records, in_key_order(spec));
  const std::string r = project_record("AFTER");
  // All 50 places are in use, so this insert has to grow the file first and fails with the growth.
  EXPECT_EQ(insert_keyed_record(*kf, r.data(), static_cast<int32_t>(r.size())), KF_ERR_OTHER)
      << "the insert that needs the growth is refused";
  EXPECT_TRUE(read_bytes("kf") == before);
  CloseHandle(held);
  // The same handle succeeds once the blocking one is closed, so the earlier refusals left no
  // lasting state in it.
  EXPECT_EQ(insert_keyed_record(*kf, r.data(), static_cast<int32_t>(r.size())), 1) << "once the file is free";
  EXPECT_EQ(kf->capacity, 55);
  kf.reset();
  EXPECT_EQ(header_words("kf")[8], 7120);
}
#else
TEST_F(GrowthTest, FailurePartWayLeavesFileAsItWas) {
  // A child process whose file-size limit lies between the file's size and
  // the grown size: the copy cannot be completed.
  const FixtureSpec spec = spec_for({"", kKeyString, 50, 5, 50, 3, 5, 3, 488});
  make_fixture(spec).write("kf");
  const std::string before = read_bytes("kf");
  // The limit holds for a whole process, so it is set in a child. The child reports by exit code,
  // a different one for each check, because a failed gtest assertion there would not reach the
  // parent.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Writing past the limit raises SIGXFSZ, which ends a process by default. When it is ignored,
    // the write fails with an error that the library can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Growth needs 488 more bytes and gets 100, so it fails while the copy is being written.
    // Writes within the present size still work, and the close below relies on that.
    limit.rlim_cur = before.size() + 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    KeyedFile* kf = open_keyed_file("kf", PROJ_SIGNATURE, OPEN_UPDATE);
    if (kf == nullptr) _exit(10);
    const int fd = kf->descriptor;
    const int32_t capacity = kf->capacity;
    const int32_t area_end = kf->node_area_end;
    if (grow_keyed_file(*kf) != KF_ERR_OTHER) _exit(11);
    if (kf->descriptor != fd || kf->capacity != capacity || kf->node_area_end != area_end) _exit(12);
    if (scan_all(*kf).records.size() != 50) _exit(13);
    if (close_keyed_file(kf) != 1) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child ended by a signal has no exit code, so this comes before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(read_bytes("kf") == before) << "the keyed file is byte for byte as before";
  // The parent, which has no such limit, opens the file afresh and finds all records.
  Handle kf = open_handle("kf", PROJ_SIGNATURE, OPEN_UPDATE);
  ASSERT_TRUE(kf);
  EXPECT_EQ(scan_all(*kf).records, in_key_order(spec));
}
#endif

}  // namespace
}  // namespace kftest
