#include "keyfile/tests/support/work_dir.h"

#include <fstream>
#include <iterator>

namespace kftest {

std::filesystem::path test_root() { return QARN_KEYFILE_TEST_ROOT; }

WorkDir::WorkDir(const std::filesystem::path& root, const std::string& name)
    : path_(root / name), previous_(std::filesystem::current_path()) {
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

WorkDir::~WorkDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kftest
