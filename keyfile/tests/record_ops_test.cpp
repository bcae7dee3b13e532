// Insert, delete and update on records: refusals that write nothing, update
// in place and by a new copy, and damaged files that insert must refuse.
#include <filesystem>
#include <functional>

#include "temp_dir_env.h"
#include "keyfile/tests/support/tree_checker.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kftest {
namespace {

using namespace keyfile;
using RecordOpsTest = TempDirTest;

// Drives insert, delete and update through an open handle and compares what the calls report with
// what the file holds, read separately as bytes, header words or a checked tree. Tests of damage
// close the file, patch its bytes and open it again, so that the handle starts from the damaged
// state. Byte images are also taken while a handle is open, so the tests count on changes having
// reached the file when a call returns. Records are "##", a blank-padded key of 20 bytes and a
// tail of 'r', which makes their length 22 plus the tail.
constexpr int32_t kSig = 7;

// A string file of 20-byte keys at offset 2, closed once and opened.
Handle keyed(int32_t capacity = 20, int32_t growth = 5) {
  // The close matters: the end of node area is still 0 in the header until the first close fills
  // it in.
  if (KeyedFile* kf = create_keyed_file("kf", kSig, KEY_STRING, 2, 20, capacity, growth)) close_keyed_file(kf);
  return open_handle("kf", kSig, OPEN_UPDATE);
}

std::string rec(const std::string& key, std::size_t tail) {
  std::string k = key;
  // resize pads a short key with blanks and would cut one longer than 20.
  k.resize(20, ' ');
  return "##" + k + std::string(tail, 'r');
}

int insert(KeyedFile& kf, const std::string& r) {
  return insert_keyed_record(kf, r.data(), static_cast<int32_t>(r.size()));
}
int update(KeyedFile& kf, const std::string& r) {
  return update_keyed_record(kf, r.data(), static_cast<int32_t>(r.size()));
}
// Reads and deletes take the key alone, without the "##" that precedes it in the record.
std::string key20(const std::string& key) {
  std::string k = key;
  k.resize(20, ' ');
  return k;
}

struct Stored {
  int32_t offset, deleted, length;
};
// Where the key's entry points and what the record's prefix says there.
Stored stored(const std::string& key) {
  const std::string b = read_bytes("kf");
  for (const auto& e : check_tree(b).entries) {
    // A record has an 8-byte prefix: the deleted flag, then the length, then the data.
    if (e.key == key20(key)) return {e.record, file_word(b, e.record), file_word(b, e.record + 4)};
  }
  // An offset of -1 stands for a key the tree does not hold.
  return {-1, -1, -1};
}

TEST_F(RecordOpsTest, UpdateSameShorterAndLonger) {
  Handle kf = keyed();
  for (const char* k : {"alpha", "beta", "gamma"}) ASSERT_EQ(insert(*kf, rec(k, 30)), 1);
  const Stored first = stored("beta");
  // 2 + 20 + 30 = 52.
  ASSERT_EQ(first.length, 52);

  // Position 40 lies in the tail, which starts at 22, so the key stays the same and only the data
  // changes.
  ASSERT_EQ(update(*kf, rec("beta", 30).replace(40, 3, "NEW")), 1);
  EXPECT_EQ(stored("beta").offset, first.offset);
  EXPECT_EQ(stored("beta").length, 52);
  EXPECT_EQ(read_record(*kf, key20("beta"), "eq").record, rec("beta", 30).replace(40, 3, "NEW"));

  ASSERT_EQ(update(*kf, rec("beta", 5)), 1);
  EXPECT_EQ(stored("beta").offset, first.offset) << "a shorter record stays in place";
  EXPECT_EQ(stored("beta").length, 27);
  EXPECT_EQ(read_record(*kf, key20("beta"), "eq").record, rec("beta", 5));

  // The file size before the update is the offset at which an appended copy must start.
  const auto end = static_cast<int32_t>(read_bytes("kf").size());
  // The new length of 82 exceeds both the current 27 and the first 52, so the old place cannot
  // hold it in either reckoning.
  ASSERT_EQ(update(*kf, rec("beta", 60)), 1);
  const Stored moved = stored("beta");
  EXPECT_EQ(moved.offset, end) << "a longer record goes to the end";
  EXPECT_EQ(moved.deleted, 0);
  EXPECT_EQ(moved.length, 82);
  const std::string b = read_bytes("kf");
  EXPECT_EQ(file_word(b, first.offset), 1) << "the old copy is flagged deleted";
  // The move leaves the record count at 3: the new copy replaces the old one and is not counted as
  // an addition.
  EXPECT_EQ(header_words("kf")[4], 3);
  EXPECT_EQ(read_record(*kf, key20("beta"), "eq").record, rec("beta", 60));
  const TreeReport rep = check_tree(b);
  EXPECT_TRUE(rep.ok()) << rep.text();
}

TEST_F(RecordOpsTest, RefusalsWriteNothing) {
  Handle kf = keyed();
  ASSERT_EQ(insert(*kf, rec("alpha", 3)), 1);
  const std::string before = read_bytes("kf");
  const std::string short_record = "##alp";
  struct Case {
    const char* name;
    std::function<int()> call;
    // code is what the call returns and last is what it leaves in kf_last_error. They differ for
    // update, which returns KF_ERR_OTHER here and gives the reason only in kf_last_error.
    int code, last;
  };
  // h refers to the object that kf owns, so the cases may run only until kf.reset() below.
  KeyedFile& h = *kf;
  const Case cases[] = {
      {"short insert", [&] { return insert_keyed_record(h, short_record.data(), 5); }, KF_ERR_RECORD_LEN,
       KF_ERR_RECORD_LEN},
      {"negative insert", [&] { return insert_keyed_record(h, short_record.data(), -1); }, KF_ERR_RECORD_LEN,
       KF_ERR_RECORD_LEN},
      {"short update", [&] { return update_keyed_record(h, short_record.data(), 5); }, KF_ERR_OTHER,
       KF_ERR_RECORD_LEN},
      {"negative update", [&] { return update_keyed_record(h, short_record.data(), -8); }, KF_ERR_OTHER,
       KF_ERR_RECORD_LEN},
      {"duplicate", [&] { return insert(h, rec("alpha", 9)); }, KF_ERR_DUPLICATE, KF_ERR_DUPLICATE},
      {"absent delete", [&] { return delete_keyed_record(h, key20("omega").data()); }, KF_ERR_NOT_FOUND,
       KF_ERR_NOT_FOUND},
      {"absent update", [&] { return update(h, rec("omega", 9)); }, KF_ERR_OTHER, KF_ERR_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a code left by the previous one cannot pass for this one's.
    kf_last_error = 0;
    EXPECT_EQ(c.call(), c.code) << c.name;
    EXPECT_EQ(kf_last_error, c.last) << c.name;
  }
  EXPECT_TRUE(read_bytes("kf") == before);
  kf.reset();

  Handle ro = open_handle("kf", kSig, OPEN_READ_ONLY);
  // "beta" is absent and "alpha" is stored, so the read-only mode is the only reason for these
  // three calls to fail.
  EXPECT_EQ(insert(*ro, rec("beta", 3)), KF_ERR_OTHER);
  EXPECT_EQ(kf_last_error, KF_ERR_READ_ONLY);
  EXPECT_EQ(delete_keyed_record(*ro, key20("alpha").data()), KF_ERR_READ_ONLY);
  EXPECT_EQ(update(*ro, rec("alpha", 3)), KF_ERR_OTHER);
  EXPECT_EQ(kf_last_error, KF_ERR_READ_ONLY);
  // The update handle was closed since the image was taken, so this also shows that closing after
  // refusals alone changes nothing.
  EXPECT_TRUE(read_bytes("kf") == before);
}

TEST_F(RecordOpsTest, GrowthOfZeroOrLessIsRefusedAtCapacity) {
  for (int32_t growth : {0, -3}) {
    Handle kf = keyed(2, growth);
    ASSERT_EQ(insert(*kf, rec("a", 1)), 1);
    ASSERT_EQ(insert(*kf, rec("b", 1)), 1);
    const std::string before = read_bytes("kf");
    EXPECT_EQ(insert(*kf, rec("c", 1)), KF_ERR_OTHER) << growth;
    EXPECT_TRUE(read_bytes("kf") == before) << growth;
    // The handle goes before the file is removed, because Windows does not remove a file that is
    // open in this way; the next round creates it anew.
    kf.reset();
    std::filesystem::remove("kf");
  }
}

// Files whose node bookkeeping would put a node over the records.
FixtureFile damaged_base() {
  FixtureSpec spec;
  spec.header.key_length = 20;
  spec.header.capacity = 12;
  // substr(2) drops the "##", so in these files the key starts at byte 0 and a record is 20 + 8 =
  // 28 bytes.
  for (const char* k : {"k1", "k2", "k3", "k4"}) spec.records.push_back(rec(k, 8).substr(2));
  spec.shape.free_every = 1;  // one free slot behind the leaf root
  return make_fixture(spec);
}

TEST_F(RecordOpsTest, DamagedNodeBookkeepingRefusesInsert) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*damage)(FixtureFile&);
  };
  const Case cases[] = {
      {"next never-used node at the end of the node area",
       [](FixtureFile& f) {
         // With the free list emptied, a new node could come only from next_unused_node, which now
         // points at the first byte behind the node area.
         f.header.free_list_head = -1;
         f.header.next_unused_node = f.layout_end();
       }},
      {"free-list head in the record area", [](FixtureFile& f) { f.header.free_list_head = f.layout_end() + 8; }},
      {"free-list head off the slot grid", [](FixtureFile& f) { f.header.free_list_head += 4; }},
      {"cycle of two free nodes",
       [](FixtureFile& f) {
         // A free node keeps its link at byte 20. Once a points back to b, the list runs b, a, b,
         // a and has no end, so a walk along it needs a bound.
         const int32_t a = f.header.free_list_head;
         const int32_t b = f.push_free_node();  // b -> a
         f.patch32(a + 20, b);                   // a -> b
       }},
      {"end of node area not the capacity's", [](FixtureFile& f) { f.header.node_area_end = f.layout_end() + 244; }},
  };
  for (const Case& c : cases) {
    FixtureFile f = damaged_base();
    c.damage(f);
    f.write("kf");
    const std::string before = read_bytes("kf");
    {
      Handle kf = open_handle("kf", 7, OPEN_UPDATE);
      ASSERT_TRUE(kf) << c.name;
      // The exact code is left open; what counts is that the insert does not succeed.
      EXPECT_NE(insert(*kf, rec("k5", 8).substr(2)), 1) << c.name;
      EXPECT_TRUE(read_bytes("kf") == before) << c.name << ": nothing written";
    }
    const std::string after = read_bytes("kf");
    const auto area_end = static_cast<std::size_t>(f.layout_end());
    // Taken after the close, this compares just the record area, so header words that a close may
    // rewrite do not disturb it.
    EXPECT_TRUE(after.substr(area_end, before.size() - area_end) == before.substr(area_end)) << c.name;
    std::filesystem::remove("kf");
  }
}

TEST_F(RecordOpsTest, AFileCopiedBeforeItsFirstCloseTakesChanges) {
  // The copy carries the end of node area and the next never-used node as
  // create wrote them (0), as a crash leaves them.
  {
    KeyedFile* kf = create_keyed_file("kf", kSig, KEY_STRING, 2, 20, 20, 5);
    ASSERT_NE(kf, nullptr);
    for (const char* k : {"alpha", "beta", "gamma", "delta", "eps"}) ASSERT_EQ(insert(*kf, rec(k, 30)), 1);
    // The copy must be made before the close, which would fill in the two words.
    std::filesystem::copy_file("kf", "copy");
    close_keyed_file(kf);
  }
  ASSERT_EQ(header_words("copy")[8], 0);
  {
    Handle kf = open_handle("copy", kSig, OPEN_UPDATE);
    ASSERT_TRUE(kf);
    EXPECT_EQ(delete_keyed_record(*kf, key20("beta").data()), 1);
    EXPECT_EQ(insert(*kf, rec("zeta", 3)), 1);
    // gamma grows from 52 to 72 bytes and needs a new copy, while alpha below shrinks to 23 and
    // fits its old place.
    EXPECT_EQ(update(*kf, rec("gamma", 50)), 1);
    EXPECT_EQ(update(*kf, rec("alpha", 1)), 1);
    const Scan scan = scan_all(*kf);
    EXPECT_EQ(scan.records, (std::vector<std::string>{rec("alpha", 1), rec("delta", 30), rec("eps", 30),
                                                      rec("gamma", 50), rec("zeta", 3)}));
    // KF_ERR_OTHER is how a scan ends after its last record, not a failure.
    EXPECT_EQ(scan.end_code, KF_ERR_OTHER);
  }
  EXPECT_EQ(header_words("copy")[8], header_words("kf")[8]) << "the end of node area from the capacity";
  const TreeReport rep = check_tree_file("copy");
  EXPECT_TRUE(rep.ok()) << rep.text();
}

TEST_F(RecordOpsTest, DamagedRecordsAreRefusedWithoutAWrite) {
  struct Case {
    const char* name;
    int32_t patched_word;  // at the second record's length word
  };
  const Case cases[] = {{"length past the end of the file", 1000}, {"negative length", -8}};
  for (const Case& c : cases) {
    // On the first pass there is no such file, and remove then just returns false.
    std::filesystem::remove("kf");
    {
      Handle kf = keyed();
      for (const char* k : {"alpha", "beta", "gamma"}) ASSERT_EQ(insert(*kf, rec(k, 30)), 1);
    }
    // Looked up before the patch, while the file is still sound.
    const Stored beta = stored("beta");
    std::string bytes = read_bytes("kf");
    // Offset 4 within the prefix is the length; the deleted flag before it stays 0.
    bytes.replace(static_cast<std::size_t>(beta.offset + 4), 4, le32(c.patched_word));
    write_bytes("kf", bytes);
    {
      Handle kf = open_handle("kf", kSig, OPEN_UPDATE);
      kf_last_error = 0;
      // The new record has the 52 bytes of the original, so with a sound length word it would be
      // rewritten in place.
      EXPECT_EQ(update(*kf, rec("beta", 30).replace(40, 3, "NEW")), KF_ERR_OTHER) << c.name;
      EXPECT_TRUE(read_bytes("kf") == bytes) << c.name << ": nothing written";
      // The damage stays confined to beta: its neighbours can still be read through the same
      // handle.
      EXPECT_EQ(read_record(*kf, key20("gamma"), "eq").record, rec("gamma", 30)) << c.name;
      EXPECT_EQ(read_record(*kf, key20("alpha"), "eq").record, rec("alpha", 30)) << c.name;
    }
  }
}

TEST_F(RecordOpsTest, DeleteWithTheLowestRecordCountStopsAtZero) {
  {
    Handle kf = keyed();
    ASSERT_EQ(insert(*kf, rec("alpha", 3)), 1);
  }
  std::string bytes = read_bytes("kf");
  // Byte 16 is header word 4, the record count. Subtracting 1 from INT32_MIN would overflow, so
  // the delete has to settle on 0 instead.
  bytes.replace(16, 4, le32(INT32_MIN));
  write_bytes("kf", bytes);
  {
    Handle kf = open_handle("kf", kSig, OPEN_UPDATE);
    EXPECT_EQ(delete_keyed_record(*kf, key20("alpha").data()), 1);
  }
  EXPECT_EQ(header_words("kf")[4], 0);
}

#ifndef _WIN32
TEST_F(RecordOpsTest, LongerUpdateWhoseAppendFailsKeepsTheOldRecord) {
  {
    Handle kf = keyed();
    for (const char* k : {"alpha", "beta", "gamma"}) ASSERT_EQ(insert(*kf, rec(k, 30)), 1);
  }
  const std::string before = read_bytes("kf");
  // The file size limit applies to a whole process, so it is set in a child and the other tests
  // keep theirs.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Unless ignored, SIGXFSZ would kill the child at the limit; ignored, it lets the write fail
    // with an error that the library can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Of the 430 bytes needed, 40 still fit, so the append can break off part way and not just at
    // its start. The hard limit stays as getrlimit gave it.
    limit.rlim_cur = before.size() + 40;  // the new copy needs 8 + 422
    setrlimit(RLIMIT_FSIZE, &limit);
    KeyedFile* kf = open_keyed_file("kf", kSig, OPEN_UPDATE);
    // The child reports by exit code, since a failed assertion in it would not reach the parent:
    // 10 for the open, 11 for an update not refused, 12 for a lost old record. _exit also skips
    // the exit handlers and buffers inherited from the parent.
    if (kf == nullptr) _exit(10);
    const std::string longer = rec("beta", 400);
    if (update_keyed_record(*kf, longer.data(), static_cast<int32_t>(longer.size())) != KF_ERR_OTHER) _exit(11);
    if (read_record(*kf, key20("beta"), "eq").record != rec("beta", 30)) _exit(12);
    close_keyed_file(kf);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Opened anew without the limit, the file must still lead to the old record, whatever part of
  // the new copy was written.
  Handle kf = open_handle("kf", kSig, OPEN_READ_ONLY);
  EXPECT_EQ(read_record(*kf, key20("beta"), "eq").record, rec("beta", 30));
  const TreeReport rep = check_tree_file("kf");
  EXPECT_TRUE(rep.ok()) << rep.text();
}
#endif

}  // namespace
}  // namespace kftest
