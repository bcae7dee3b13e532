// Shared helpers of the keyed-file tests: a fresh current directory per test,
// fixture files, scans and descriptor probes.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keyfile/keyfile.h"
#include "keyfile/os_layer.h"
#include "keyfile/tests/support/fixture_writer.h"
#include "keyfile/tests/support/work_dir.h"

namespace kftest {

// Every test runs in its own empty directory, with kf_last_error at 0.
class KeyfileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::unique_ptr<WorkDir> dir_;
};

using Handle = keyfile::KeyedFilePtr;
Handle open_handle(const std::string& path, int32_t signature, int32_t mode = keyfile::OPEN_READ_ONLY);

// The lowest free descriptor: the one the next open gets.
int next_free_fd();

void set_env(const char* name, const char* value);
void unset_env(const char* name);

// One read and what it gave.
struct ReadResult {
  int code = 0;
  std::string record;
};
ReadResult read_record(keyfile::KeyedFile& kf, const std::string& key, const char* mode,
                       std::size_t buffer_size = 4096);

// Every "sq" read until the first that does not give 1 (at most `limit`
// reads, so that a fault shows as a failure, not a hang); the records and the
// closing code.
struct Scan {
  std::vector<std::string> records;
  int end_code = 0;
};
Scan scan_all(keyfile::KeyedFile& kf, std::size_t limit = 100000);

// The words of a file's header.
std::vector<int32_t> header_words(const std::string& path);

}  // namespace kftest
