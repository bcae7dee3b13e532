#include "keyfile/tests/support/work_dir.h"

#include <fstream>
#include <iterator>

namespace kftest {

std::filesystem::path test_root() { return QARN_KEYFILE_TEST_ROOT; }

WorkDir::WorkDir(const std::filesystem::path& root, const std::string& name)
    : path_(root / name), previous_(std::filesystem::current_path()) {
  // Empties the directory rather than removing it: on Windows a directory
  // that is some process's current one (a death test's parent) stays put.
  std::filesystem::create_directories(path_);
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    std::error_code ec;
    std::filesystem::remove_all(entry.path(), ec);
  }
  std::filesystem::current_path(path_);
}

WorkDir::~WorkDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kftest
