#include "keyfile/growth.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "keyfile/errors.h"
#include "keyfile/file_io.h"
#include "keyfile/file_utils.h"
#include "keyfile/node_io.h"
#include "keyfile/os_layer.h"

namespace keyfile {
namespace {

int refuse_node(KeyedFile& kf) {
  kf.error = KF_ERR_READ;
  return KF_ERR_OTHER;
}

int32_t shifted(int32_t offset, int32_t distance) {
  // Wraps like the file's 32-bit words, whatever a damaged node holds.
  return static_cast<int32_t>(static_cast<uint32_t>(offset) + static_cast<uint32_t>(distance));
}

// Nodes through the handle (the root from its cache).
struct HandleNodes {
  KeyedFile& kf;
  int read(int32_t offset, BtreeNode& node) { return read_node(offset, node, kf); }
  int write(int32_t offset, const BtreeNode& node) { return write_node(offset, node, kf); }
};

// Nodes in an image of the file's first bytes (header and slots in use), for
// a copy made in memory; the root is the handle's cached one. Only the words
// that the walk reads and changes are taken from and put into the image: the
// key slots stay as they are.
struct ImageNodes {
  KeyedFile& kf;
  std::vector<unsigned char>& image;
  int read(int32_t offset, BtreeNode& node) {
    if (offset == kf.root_offset) {
      node = kf.cached_root;
      return 1;
    }
    const unsigned char* at = image.data() + offset;
    node.key_count = get_le32(at + NODE_KEY_COUNT);
    for (int i = 0; i < MAX_KEYS; ++i) node.record_offsets[i] = get_le32(at + NODE_RECORD_OFFSETS + 4 * i);
    for (int i = 0; i < MAX_CHILDREN; ++i) node.child_offsets[i] = get_le32(at + NODE_CHILD_OFFSETS + 4 * i);
    return node.key_count >= 0 && node.key_count <= MAX_KEYS ? 1 : refuse_node(kf);
  }
  int write(int32_t offset, const BtreeNode& node) {
    if (offset == kf.root_offset) {
      kf.cached_root.record_offsets = node.record_offsets;
      return 1;  // the root's image is the cached root's, put in at the end
    }
    unsigned char* at = image.data() + offset;
    for (int i = 0; i < MAX_KEYS; ++i) put_le32(at + NODE_RECORD_OFFSETS + 4 * i, node.record_offsets[i]);
    return 1;
  }
};

template <class Nodes>
struct ShiftWalk {
  KeyedFile& kf;
  Nodes nodes;
  int32_t distance;
  std::vector<bool> seen;  // one flag per slot below the next never-used node
};

template <class Nodes>
int shift_node(ShiftWalk<Nodes>& w, int32_t offset, int depth) {
  KeyedFile& kf = w.kf;
  if (depth >= MAX_TREE_DEPTH || offset < NODE_AREA_START || offset >= kf.next_unused_node ||
      (offset - NODE_AREA_START) % NODE_SIZE != 0) {
    return refuse_node(kf);
  }
  const auto slot = static_cast<std::size_t>((offset - NODE_AREA_START) / NODE_SIZE);
  if (slot >= w.seen.size() || w.seen[slot]) return refuse_node(kf);
  w.seen[slot] = true;
  BtreeNode node;
  if (w.nodes.read(offset, node) != 1) return KF_ERR_OTHER;
  const bool leaf = node.is_leaf();
  if (!leaf) {
    for (int i = 0; i <= node.key_count; ++i) {
      if (shift_node(w, node.child_offsets[i], depth + 1) == KF_ERR_OTHER) return KF_ERR_OTHER;
    }
  }
  for (int i = 0; i < node.key_count; ++i) {
    node.record_offsets[i] = shifted(node.record_offsets[i], w.distance);
  }
  if (w.nodes.write(offset, node) != 1) return KF_ERR_OTHER;
  return leaf ? 2 : 1;
}

template <class Nodes>
int shift_tree(KeyedFile& kf, Nodes nodes, int32_t node_offset, int32_t distance) {
  const int64_t slots = kf.next_unused_node > NODE_AREA_START
                            ? (static_cast<int64_t>(kf.next_unused_node) - NODE_AREA_START) / NODE_SIZE
                            : 0;
  ShiftWalk<Nodes> walk{kf, nodes, distance, std::vector<bool>(static_cast<std::size_t>(slots), false)};
  return shift_node(walk, node_offset, 0);
}

// Pieces of the one copy that growth makes.
constexpr int64_t kPiece = 1024 * 1024;

// Bytes [from, from + count) of one file to [to, to + count) of another, in
// pieces through one buffer, each file read or written in sequence.
bool copy_range(int in, int64_t from, int out, int64_t to, int64_t count) {
  if (count <= 0) return true;
  std::vector<unsigned char> buffer(static_cast<std::size_t>(count < kPiece ? count : kPiece));
  if (!seek_exact(in, from) || !seek_exact(out, to)) return false;
  for (int64_t done = 0; done < count;) {
    const int n = static_cast<int>(count - done < kPiece ? count - done : kPiece);
    if (read_up_to(in, buffer.data(), n) != n || !write_all(out, buffer.data(), n)) return false;
    done += n;
  }
  return true;
}

// The path up to and with its last separator (empty for a bare name), and
// the part after it.
std::string dir_part(const std::string& path) {
  const auto sep = path.find_last_of("\\/");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}
std::string base_name(const std::string& path) {
  const auto sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Creates the temporary copy as a new file beside the keyed file (one volume,
// so that a rename can replace it): the process's "t_" name first, then the
// file's own base name with ".tmp". The name as created, or nothing.
std::optional<std::string> create_temp_copy(const KeyedFile& kf, int& fd) {
  const std::string path = short_name(kf.file_name);
  const std::string dir = dir_part(path);
  std::vector<std::string> names;
  if (auto name = make_temp_name(dir + "t_XXXXXX")) names.push_back(*name);
  names.push_back(dir + base_name(path) + ".tmp");
  for (const std::string& name : names) {
    fd = open_short_name(name, OS_READ_WRITE | OS_CREATE | OS_EXCLUSIVE, OS_MODE_RW);
    if (fd >= 0) return short_name(name);
  }
  return std::nullopt;
}

// Fills the copy: the header and the slots in use, read once into memory,
// the record offsets moved there and the header words set for the grown
// file; the slots not yet handed out, old and new, as zeros; the record area
// behind the new node area. The handle `copy` is the keyed file's with the
// copy's descriptor and the new figures; its cached root ends with the moved
// offsets.
bool fill_copy(const KeyedFile& kf, KeyedFile& copy, int64_t old_end, int32_t distance) {
  const int in = kf.descriptor;
  const int out = copy.descriptor;
  // Room for the whole copy first: a full disk fails here, before a byte
  // is written, and the writes below need no further allocation.
  if (reserve_fd(out, old_end + distance) != 0) return false;
  std::vector<unsigned char> image(static_cast<std::size_t>(kf.next_unused_node));
  const int n = static_cast<int>(image.size());
  if (!seek_exact(in, 0) || read_up_to(in, image.data(), n) != n) return false;
  if (kf.root_offset != NO_OFFSET &&
      shift_tree(copy, ImageNodes{copy, image}, kf.root_offset, distance) == KF_ERR_OTHER) {
    return false;
  }
  if (copy.root_offset != NO_OFFSET) {
    const NodeImage root = encode_node(copy.cached_root);
    std::copy(root.begin(), root.end(), image.begin() + copy.root_offset);
  }
  HeaderImage old_header;
  std::copy_n(image.begin(), HEADER_SIZE, old_header.begin());
  KeyedFileHeader h = decode_header(old_header);
  h.key_type = copy.key_type;
  h.key_offset = copy.key_offset;
  h.key_length = copy.key_length;
  h.record_count = copy.record_count;
  h.capacity = copy.capacity;
  h.growth = copy.growth;
  h.next_unused_node = copy.next_unused_node;
  h.node_area_end = copy.node_area_end;
  h.root_offset = copy.root_offset;
  h.free_list_head = copy.free_list_head;
  const HeaderImage header = encode_header(h);
  std::copy(header.begin(), header.end(), image.begin());
  if (!seek_exact(out, 0) || !write_all(out, image.data(), n)) return false;
  if (!write_zeros(out, kf.next_unused_node, copy.node_area_end)) return false;
  return copy_range(in, kf.node_area_end, out, copy.node_area_end, old_end - kf.node_area_end);
}

int fail(KeyedFile& kf) {
  kf.error = KF_ERR_OTHER;
  return KF_ERR_OTHER;
}

}  // namespace

int shift_record_offsets(int32_t node_offset, KeyedFile& kf, int32_t distance) {
  return shift_tree(kf, HandleNodes{kf}, node_offset, distance);
}

int grow_keyed_file(KeyedFile& kf) {
  if (!kf.writable || kf.descriptor < 0) return fail(kf);
  const int64_t old_end = seek_fd(kf.descriptor, 0, OS_SEEK_END);
  // Growth only ever adds room; figures that a sound file cannot hold refuse it.
  if (kf.growth <= 0 || kf.capacity < 0 || old_end < 0) return fail(kf);
  const int64_t new_capacity = static_cast<int64_t>(kf.capacity) + kf.growth;
  const int64_t distance = (new_capacity / 2 - kf.capacity / 2) * NODE_SIZE;
  if (new_capacity > INT32_MAX || kf.next_unused_node < NODE_AREA_START ||
      kf.next_unused_node > kf.node_area_end || kf.node_area_end > old_end ||
      old_end + distance > INT32_MAX) {
    return fail(kf);
  }

  int temp_fd = -1;
  const std::optional<std::string> temp_name = create_temp_copy(kf, temp_fd);
  if (!temp_name) return fail(kf);

  KeyedFile copy = kf;
  copy.undo = nullptr;
  copy.descriptor = temp_fd;
  copy.capacity = static_cast<int32_t>(new_capacity);
  copy.node_area_end = static_cast<int32_t>(kf.node_area_end + distance);
  const bool filled = fill_copy(kf, copy, old_end, static_cast<int32_t>(distance));
  const int64_t new_end = filled ? seek_fd(temp_fd, 0, OS_SEEK_END) : -1;
  if (close_fd(temp_fd) != 0 || !filled || new_end < 0) {
    remove_file(*temp_name);
    return fail(kf);
  }

  // The copy is whole. The keyed file is closed for the replace (a file held
  // open cannot be replaced on Windows), and the copy renamed over it in one
  // step: the name holds the old whole file or the new whole file, never a
  // part. The handle then reopens whichever the name holds.
  close_fd(kf.descriptor);
  kf.descriptor = -1;
  const std::string target = short_name(kf.file_name);
  const bool replaced = os_replace_file(*temp_name, target) == 0;
  if (!replaced) remove_file(*temp_name);
  const int fd = open_short_name(kf.file_name, OS_READ_WRITE, OS_MODE_RW);
  if (fd < 0) return fail(kf);  // unusable: no descriptor
  kf.descriptor = fd;
  if (!replaced) return fail(kf);

  kf.capacity = copy.capacity;
  kf.node_area_end = copy.node_area_end;
  kf.append_position = static_cast<int32_t>(new_end);
  kf.cached_root = copy.cached_root;
  return 1;
}

}  // namespace keyfile
