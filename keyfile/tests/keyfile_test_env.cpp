/*
 * Gives each test a working directory of its own and wraps the library calls that the tests
 * repeat. SetUp creates the directory and clears the library's last error, and TearDown releases
 * it. Reads go through read_record, which scan_all calls until a code other than 1 ends the scan;
 * header_words looks at the file's bytes without the library.
 */
#include "keyfile_test_env.h"

#include <cstdlib>
#include <cstring>

namespace kftest {

void KeyfileTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    // Parameterized test names contain slashes, which would split the name into nested
    // directories.
    if (c == '/') c = '_';
  }
  dir_ = std::make_unique<WorkDir>(test_root(), name);
  keyfile::kf_last_error = 0;
}

void KeyfileTest::TearDown() { dir_.reset(); }

Handle open_handle(const std::string& path, int32_t signature, int32_t mode) {
  return Handle(keyfile::open_keyed_file(path, signature, mode));
}

int next_free_fd() {
  const int fd = keyfile::open_short_name("fd_probe", keyfile::OS_READ_WRITE | keyfile::OS_CREATE,
                                          keyfile::OS_MODE_RW);
  keyfile::close_fd(fd);
  return fd;
}

void set_env(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

void unset_env(const char* name) {
#ifdef _WIN32
  // On Windows an empty value removes the variable.
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

ReadResult read_record(keyfile::KeyedFile& kf, const std::string& key, const char* mode,
                       std::size_t buffer_size) {
  std::string padded = key;
  // The library gets a bare pointer without a length, so short keys are filled with zeros to 64
  // bytes.
  padded.resize(64, '\0');
  std::string buffer(buffer_size, '\0');
  int32_t length = -1;
  ReadResult r;
  r.code = keyfile::read_keyed_record(kf, padded.data(), buffer.data(), buffer.size(), length, mode);
  if (r.code == 1) r.record = buffer.substr(0, static_cast<std::size_t>(length));
  return r;
}

Scan scan_all(keyfile::KeyedFile& kf, std::size_t limit) {
  Scan scan;
  // The limit turns a scan that runs in circles into a test failure.
  for (std::size_t i = 0; i < limit; ++i) {
    ReadResult r = read_record(kf, "", "sq");
    if (r.code != 1) {
      scan.end_code = r.code;
      return scan;
    }
    scan.records.push_back(r.record);
  }
  ADD_FAILURE() << "scan did not end after " << limit << " reads";
  return scan;
}

std::vector<int32_t> header_words(const std::string& path) {
  const std::string bytes = read_bytes(path);
  std::vector<int32_t> words;
  for (std::size_t at = 0; at + 4 <= bytes.size() && at < 44; at += 4) {
    uint32_t v = 0;
    // Building from the highest byte down gives the same value on any host; a short file yields
    // fewer than 11 words.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    words.push_back(static_cast<int32_t>(v));
  }
  return words;
}

}  // namespace kftest
