// Node and root-pair access, the cached root, and the debugging dump.
#include "keyfile_test_env.h"

namespace kftest {
namespace {

using namespace keyfile;

using NodeIoTest = KeyfileTest;

// An integer file of two levels: root 30 over leaves 10 20 and 40 50 60.
FixtureFile two_level_int_file() {
  FixtureHeader h;
  h.key_type = kKeyInt32;
  h.key_length = 50;
  h.capacity = 10;
  FixtureFile f(h);
  std::vector<int32_t> rec;
  // Records are appended in key order, so rec[0] to rec[5] belong to keys 10 to 60. Each takes 16
  // bytes in the file: an 8-byte prefix, the 4-byte key and "data".
  for (int32_t k : {10, 20, 30, 40, 50, 60}) rec.push_back(f.append_record(le32(k) + "data"));
  FixtureNode left, right, root;
  left.count = 2;
  left.records[0] = rec[0], left.records[1] = rec[1];
  left.slots[0] = int_slot(10), left.slots[1] = int_slot(20);
  right.count = 3;
  for (int i = 0; i < 3; ++i) right.records[i] = rec[3 + i], right.slots[i] = int_slot(40 + 10 * i);
  // Nodes follow the 44-byte header in the order they are added: left leaf at 44, right leaf at
  // 288, root at 532. The tests below use the first two offsets as plain numbers.
  const int32_t l = f.add_node(left);
  const int32_t r = f.add_node(right);
  root.count = 1;
  root.records[0] = rec[2];
  root.slots[0] = int_slot(30);
  root.children[0] = l, root.children[1] = r;
  // The root is added last because it needs the offsets of both leaves.
  f.header.root_offset = f.add_node(root);
  f.header.record_count = 6;
  return f;
}

TEST_F(NodeIoTest, ReadNodeDecodesEveryField) {
  const FixtureFile f = two_level_int_file();
  f.write("n");
  Handle kf = open_handle("n", 7);
  ASSERT_NE(kf, nullptr);
  BtreeNode node;
  ASSERT_EQ(read_node(44 + 244, node, *kf), 1);
  EXPECT_EQ(node.key_count, 3);
  EXPECT_TRUE(node.is_leaf());
  EXPECT_EQ(get_le32(node.key_slots[2].data()), 60);
  // The right leaf's first key, 40, belongs to the fourth record, hence three records of 16 bytes
  // past the end of the node area.
  EXPECT_EQ(node.record_offsets[0], f.layout_end() + 3 * 16);
  ASSERT_EQ(read_node(kf->root_offset, node, *kf), 1);
  EXPECT_EQ(node.key_count, 1);
  EXPECT_EQ(node.child_offsets[0], 44);
  EXPECT_EQ(node.child_offsets[1], 288);
  EXPECT_EQ(get_le32(node.key_slots[0].data()), 30);
}

TEST_F(NodeIoTest, RootComesFromTheCacheEvenWhenTheFileDiffers) {
  FixtureFile f = two_level_int_file();
  f.write("n");
  Handle kf = open_handle("n", 7);
  ASSERT_NE(kf, nullptr);
  // Another writer changes the root's and a leaf's key count on the file.
  f.patch32(f.header.root_offset, 2);
  f.patch32(44, 1);
  f.write("n");
  BtreeNode node;
  // The file now says 2 for the root, so a count of 1 can only come from the copy loaded at open.
  // The leaf read below does see its changed count, which shows that the new file content is
  // visible through this handle.
  ASSERT_EQ(read_node(f.header.root_offset, node, *kf), 1);
  EXPECT_EQ(node.key_count, 1);
  ASSERT_EQ(read_node(44, node, *kf), 1);
  EXPECT_EQ(node.key_count, 1);
}

TEST_F(NodeIoTest, WriteNodeRefreshesTheCachedRootAndTheFile) {
  two_level_int_file().write("n");
  {
    Handle kf = open_handle("n", 7, OPEN_UPDATE);
    ASSERT_NE(kf, nullptr);
    // A copy, so that editing it leaves the cache alone until write_node stores it. The new keys
    // keep the tree in order: 10 25, then 35, then 40 50 60.
    BtreeNode root = kf->cached_root;
    put_le32(root.key_slots[0].data(), 35);
    ASSERT_EQ(write_node(kf->root_offset, root, *kf), 1);
    EXPECT_EQ(get_le32(kf->cached_root.key_slots[0].data()), 35);
    BtreeNode leaf;
    ASSERT_EQ(read_node(44, leaf, *kf), 1);
    put_le32(leaf.key_slots[1].data(), 25);
    ASSERT_EQ(write_node(44, leaf, *kf), 1);
  }
  // A second open loads the root from disk, which tells a real write from one that reached only
  // the cache.
  Handle kf = open_handle("n", 7);
  ASSERT_NE(kf, nullptr);
  EXPECT_EQ(get_le32(kf->cached_root.key_slots[0].data()), 35);
  BtreeNode leaf;
  ASSERT_EQ(read_node(44, leaf, *kf), 1);
  EXPECT_EQ(get_le32(leaf.key_slots[1].data()), 25);
}

TEST_F(NodeIoTest, NodeAccessFailuresSetTheHandleError) {
  two_level_int_file().write("n");
  Handle kf = open_handle("n", 7, OPEN_UPDATE);
  ASSERT_NE(kf, nullptr);
  BtreeNode node;
  const struct { int32_t offset; int32_t error; } reads[] = {
      {1 << 20, KF_ERR_READ},  // past the end of the file
      {8, KF_ERR_READ},        // inside the header
      {-7, KF_ERR_READ},
  };
  for (const auto& c : reads) {
    // Cleared before each call, so that an error left by the previous row cannot satisfy the
    // check. A negative offset counts as a read failure, not a seek failure.
    kf->error = 0;
    EXPECT_EQ(read_node(c.offset, node, *kf), KF_ERR_OTHER) << c.offset;
    EXPECT_EQ(kf->error, c.error) << c.offset;
  }
  kf->error = 0;
  EXPECT_EQ(write_node(12, node, *kf), KF_ERR_OTHER);
  EXPECT_EQ(kf->error, KF_ERR_WRITE);
  // Offset 12 is header word 3, the key length, and would be the first word hit by a node written
  // there.
  EXPECT_EQ(header_words("n")[3], 50) << "the header was written over";

  // A descriptor that no longer works: every seek fails.
  const int fd = kf->descriptor;
  // The real descriptor is closed before the field is overwritten; afterwards the handle no longer
  // knows it and it would stay open.
  close_fd(fd);
  kf->descriptor = 1000;
  EXPECT_EQ(read_node(44, node, *kf), KF_ERR_OTHER);
  EXPECT_EQ(kf->error, KF_ERR_SEEK);
  EXPECT_EQ(write_node(44, node, *kf), KF_ERR_OTHER);
  EXPECT_EQ(kf->error, KF_ERR_SEEK);
  // This call returns the seek error itself, while the node calls and write_root_pair return
  // KF_ERR_OTHER and leave the detail in the handle.
  EXPECT_EQ(read_root_pair(*kf), KF_ERR_SEEK);
  EXPECT_EQ(kf->error, KF_ERR_SEEK);
  EXPECT_EQ(write_root_pair(*kf), KF_ERR_OTHER);
  EXPECT_EQ(kf->error, KF_ERR_SEEK);
  // Close of a writable handle that cannot write its header keeps the handle.
  EXPECT_EQ(close_keyed_file(kf.get()), KF_ERR_OTHER);
  EXPECT_EQ(kf_last_error, KF_ERR_OTHER);
  kf->writable = 0;  // let the guard give it back
}

TEST_F(NodeIoTest, RootPairRoundTrip) {
  FixtureFile f = two_level_int_file();
  f.push_free_node();
  f.write("n");
  {
    Handle kf = open_handle("n", 7, OPEN_UPDATE);
    ASSERT_NE(kf, nullptr);
    EXPECT_EQ(kf->free_list_head, f.header.free_list_head);
    kf->free_list_head = -1;
    // The right leaf becomes the root.
    ASSERT_EQ(read_node(288, kf->cached_root, *kf), 1);
    // Set only after the leaf has been read into the cache. read_node answers for the root offset
    // from the cache, so with this line first the old root would be copied onto itself and 288
    // would get the wrong content.
    kf->root_offset = 288;
    ASSERT_EQ(write_root_pair(*kf), 1);
  }
  EXPECT_EQ(header_words("n")[9], 288);
  EXPECT_EQ(header_words("n")[10], -1);
  Handle kf = open_handle("n", 7);
  // The reopened handle must cache the leaf 40 50 60 as its root, hence three keys.
  ASSERT_NE(kf, nullptr);
  EXPECT_EQ(kf->cached_root.key_count, 3);
  EXPECT_EQ(read_root_pair(*kf), 1);
  EXPECT_EQ(kf->root_offset, 288);
}

TEST_F(NodeIoTest, DumpNodePrintsTheKeys) {
  two_level_int_file().write("n");
  Handle kf = open_handle("n", 7);
  ASSERT_NE(kf, nullptr);
  ::testing::internal::CaptureStdout();
  // The position is only printed, counted from 0: position 2 of this leaf is key 60.
  dump_node(288, 2, *kf);
  dump_node(kf->root_offset, 0, *kf);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "Found in position 2 of node with contents:  40 50 60\n"
            "Found in position 0 of node with contents:  30\n");
}

}  // namespace
}  // namespace kftest
