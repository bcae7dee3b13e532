// A fresh directory for one test or benchmark run, made the current directory
// while it lives: keyed-file paths can then stay short relative names, as the
// 14-character rule wants them.
#pragma once
#include <filesystem>
#include <string>

namespace kftest {

// Where test work directories go: the build tree's testwork/keyfile.
std::filesystem::path test_root();

class WorkDir {
 public:
  // root / name, emptied and entered.
  WorkDir(const std::filesystem::path& root, const std::string& name);
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The file's bytes, empty when it cannot be read.
std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);

}  // namespace kftest
