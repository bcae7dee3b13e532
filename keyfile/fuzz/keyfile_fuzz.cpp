// libFuzzer target: arbitrary bytes opened and scanned as a keyed file (both
// open modes; opened for update, the file is also grown, and keys are
// inserted and deleted) and as a proj_file. Every outcome must be a result
// code: no crash, no read outside a buffer, no endless walk, no descriptor left
// open, no temporary copy left behind.
#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "keyfile/keyfile.h"
#include "keyfile/project_list.h"

namespace {

using namespace keyfile;

constexpr char kName[] = "fz";
std::string work_dir;  // our directory with a final '/', as /proc shows an open descriptor's file
constexpr char kTempDir[] = "tmp";

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "keyfile_fuzz: %s\n", what);
  std::abort();
}

void write_input(const uint8_t* data, size_t size) {
  const int fd = ::open(kName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  ::close(fd);
}

// Whether a descriptor is still open on a file of our work directory: the
// input, a file that growth replaced (shown as "... (deleted)") or a temporary
// copy. Only the library opens those; libFuzzer opens descriptors of its own at
// any time (the pipe to its symbolizer at the first new function), so counting
// descriptors proves nothing.
bool work_file_left_open() {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) std::abort();
  const int own = dirfd(fds);
  bool open_on_input = false;
  while (dirent* entry = readdir(fds)) {
    if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
    char link[PATH_MAX];
    const std::string path = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    if (n > 0 && std::string_view(link, static_cast<size_t>(n)).starts_with(work_dir)) open_on_input = true;
  }
  closedir(fds);
  return open_on_input;
}

// A scan hands out strictly increasing keys, each from a slot of the file, so
// it cannot give more keys than the file has room for.
void scan(KeyedFile& kf, size_t size) {
  char buffer[512];
  int32_t length = 0;
  for (size_t n = 0;; ++n) {
    if (n > 4 * size + 8) finding("a scan did not end");
    if (read_keyed_record(kf, nullptr, buffer, sizeof buffer, length, "sq") != 1) break;
    if (length < 0 || static_cast<size_t>(length) > sizeof buffer) finding("a length out of range");
  }
}

void look_up(KeyedFile& kf, const uint8_t* data, size_t size) {
  char key[64] = {};
  char buffer[256];
  int32_t length = 0;
  for (size_t at = 44; at + 8 <= size && at < 44 + 16 * 8; at += 16) {
    std::memcpy(key, data + at, 8);
    for (const char* mode : {"eq", "gt", "ge"}) {
      read_keyed_record(kf, key, buffer, sizeof buffer, length, mode);
    }
  }
  if (kf.root_offset != NO_OFFSET) dump_node(kf.root_offset, 0, kf);
}

// Growth of what opened for update, when its growth figure keeps the copy
// small; afterwards the handle must still scan (or be unusable, refusing).
void grow(KeyedFile& kf, size_t size) {
  if (kf.growth > 64) return;
  grow_keyed_file(kf);
  scan(kf, size + 64 * 122);
}

// The file's bytes from the offset on, read past the handle.
std::string bytes_from(int64_t offset) {
  std::string out;
  const int fd = ::open(kName, O_RDONLY);
  if (fd < 0) return out;
  if (offset >= 0 && ::lseek(fd, offset, SEEK_SET) == offset) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

// Inserts records keyed by bytes of the input, then deletes some of those
// keys. No insert may write over a record that was there: the record area
// (wherever growth has moved it) must still start with the old one.
void change(KeyedFile& kf, const uint8_t* data, size_t size) {
  if (kf.key_offset < 0 || kf.key_offset > 2048 || kf.growth > 64) return;
  const std::string records_before = bytes_from(kf.node_area_end);
  std::string record(static_cast<size_t>(kf.key_offset) + 64, 'r');
  for (size_t i = 0; i < 6; ++i) {
    for (size_t j = 0; j < 52; ++j) {
      record[static_cast<size_t>(kf.key_offset) + j] =
          size > 0 ? static_cast<char>(data[(i * 53 + j * 7) % size] ^ i) : static_cast<char>('A' + i);
    }
    insert_keyed_record(kf, record.data(), static_cast<int32_t>(record.size() - i));
  }
  if (kf.descriptor >= 0 && bytes_from(kf.node_area_end).compare(0, records_before.size(), records_before) != 0) {
    finding("a change wrote over the record area");
  }
  for (size_t i = 0; i < 6; i += 2) {
    for (size_t j = 0; j < 52; ++j) {
      record[static_cast<size_t>(kf.key_offset) + j] =
          size > 0 ? static_cast<char>(data[(i * 53 + j * 7) % size] ^ i) : static_cast<char>('A' + i);
    }
    delete_keyed_record(kf, record.data() + kf.key_offset);
  }
  scan(kf, size + 64 * 122 + 64);
}

// No temporary copy in the temporary directory nor beside the file, where
// growth makes it ("t_" names and "<name>.tmp").
bool no_copy_left() {
  for (const char* dir : {kTempDir, "."}) {
    DIR* d = opendir(dir);
    if (d == nullptr) return false;
    bool clean = true;
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      const bool is_dot = name == "." || name == "..";
      const bool copy = name.rfind("t_", 0) == 0 || (name.size() > 4 && name.substr(name.size() - 4) == ".tmp");
      if (!is_dot && (std::string_view(dir) == kTempDir || copy)) clean = false;
    }
    closedir(d);
    if (!clean) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Short relative names pass the 14-character rule: work in a directory of
  // our own below the current one (libFuzzer's -jobs logs land there too).
  char dir[] = "fuzz-work-XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
  // Growth's copies go to a directory of our own.
  if (mkdir(kTempDir, 0755) != 0 || setenv("TEMP", kTempDir, 1) != 0) std::abort();
  unsetenv("TMP");
  // dump_node prints; keep libFuzzer's output readable.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) std::abort();
  work_dir = std::string(cwd) + "/";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t signature = 0;
  if (size >= 4) signature = static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                  static_cast<uint32_t>(data[3]) << 24);
  for (int32_t mode : {OPEN_READ_ONLY, OPEN_UPDATE}) {
    write_input(data, size);
    if (KeyedFile* kf = open_keyed_file(kName, signature, mode)) {
      scan(*kf, size);
      look_up(*kf, data, size);
      if (mode == OPEN_UPDATE) {
        grow(*kf, size);
        change(*kf, data, size);
      }
      if (close_keyed_file(kf) != 1) KeyedFileCloser{}(kf);
    }
  }
  if (!no_copy_left()) finding("a temporary copy was left behind");

  // The same bytes as a proj_file: signature 18 put in, the rest as it is.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() >= 4) bytes.replace(0, 4, std::string("\x12\0\0\0", 4));
  write_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ProjectNameArray names;
  int count = 0;
  if (list_project_names(kName, count, names) == 1 && (count < 1 || count > MAX_PROJECTS)) {
    finding("a listing count out of range");
  }
  ProjectRecord record;
  find_project(kName, size > 60 ? std::string(bytes, 40, 20) : "project", record);

  if (work_file_left_open()) finding("a descriptor was left open");
  return 0;
}
