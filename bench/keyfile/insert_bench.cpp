// Times inserts into the keyed-record file library against SQLite on the
// same project records: proj_file's figures (capacity 50, growth 5: the file
// grows at every fifth insert) for each record count, and inserts into a file
// after 49,000 of its 50,000 records were deleted; SQLite commits each insert
// on its own, without syncing. Prints the ratios keyed file / SQLite.
//   keyfile_insert_bench [work directory] [record counts...] (default 1000 10000 100000)
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_args.h"
#include "keyfile/keyfile.h"
#include "keyfile/project_list.h"
#include "keyfile/tests/support/fixture_writer.h"
#include "keyfile/tests/support/work_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
const char kProjFile[] = "proj_file";
const char kDatabase[] = "projects.db";

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "keyfile_insert_bench: %s\n", what.c_str());
  std::exit(1);
}

// Distinct 20-character keys in no particular order.
std::string name_for(int i) {
  char name[24];
  std::snprintf(name, sizeof name, "P%07d", static_cast<int>((static_cast<long long>(i) * 7919) % 1000003));
  std::string k = name;
  k.resize(keyfile::PROJ_NAME_LEN, ' ');
  return k;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class KeyedFileSide {
 public:
  KeyedFileSide(int32_t capacity, int32_t growth) {
    std::filesystem::remove(kProjFile);
    kf_.reset(keyfile::create_keyed_file(kProjFile, keyfile::PROJ_SIGNATURE, keyfile::KEY_STRING, 0,
                                         keyfile::PROJ_NAME_LEN, capacity, growth));
    if (!kf_) fail("cannot create proj_file");
  }
  void insert(int i) {
    const std::string r = kftest::project_record(name_for(i));
    if (keyfile::insert_keyed_record(*kf_, r.data(), static_cast<int32_t>(r.size())) != 1) {
      fail("insert failed: " + std::to_string(keyfile::kf_last_error));
    }
  }
  void remove(int i) {
    if (keyfile::delete_keyed_record(*kf_, name_for(i).data()) != 1) fail("delete failed");
  }

 private:
  keyfile::KeyedFilePtr kf_;
};

class SqliteSide {
 public:
  SqliteSide() {
    std::filesystem::remove(kDatabase);
    if (sqlite3_open(kDatabase, &db_) != SQLITE_OK) fail("cannot create the database");
    exec("PRAGMA synchronous=OFF");
    exec("CREATE TABLE projects(name TEXT PRIMARY KEY, record BLOB) WITHOUT ROWID");
    sqlite3_prepare_v2(db_, "INSERT INTO projects VALUES(?, ?)", -1, &insert_, nullptr);
    sqlite3_prepare_v2(db_, "DELETE FROM projects WHERE name = ?", -1, &delete_, nullptr);
  }
  ~SqliteSide() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
  }
  // Each statement is its own transaction: one commit per insert.
  void insert(int i) {
    const std::string key = name_for(i);
    const std::string record = kftest::project_record(key);
    sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert_, 2, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert_) != SQLITE_DONE) fail("sqlite insert failed");
    sqlite3_reset(insert_);
  }
  void remove(int i) {
    const std::string key = name_for(i);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(delete_) != SQLITE_DONE) fail("sqlite delete failed");
    sqlite3_reset(delete_);
  }

 private:
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

void report(const char* what, int n, double ours, double theirs) {
  std::printf("%-36s %8d %12.3f %12.3f %8.2f %10.1f\n", what, n, ours, theirs, ours / theirs, ours / n * 1e6);
  std::fflush(stdout);
}

// Times n inserts of keys from..from+n-1 on both sides, after a setup that
// is not timed.
template <class Setup>
void time_inserts(const char* what, int n, int from, int32_t capacity, int32_t growth, Setup setup) {
  double ours = 0;
  double theirs = 0;
  {
    KeyedFileSide kf(capacity, growth);
    setup(kf);
    const auto start = Clock::now();
    for (int i = from; i < from + n; ++i) kf.insert(i);
    ours = seconds_since(start);
  }
  {
    SqliteSide db;
    setup(db);
    const auto start = Clock::now();
    for (int i = from; i < from + n; ++i) db.insert(i);
    theirs = seconds_since(start);
  }
  report(what, n, ours, theirs);
}

}  // namespace

int main(int argc, char** argv) {
  const kfbench::BenchArgs args = kfbench::parse_bench_args(argc, argv, {1000, 10000, 100000});
  const std::filesystem::path& root = args.root;
  const std::vector<int>& counts = args.counts;

  kftest::WorkDir dir(root, "inserts");
  std::printf("%-36s %8s %12s %12s %8s %10s\n", "operation", "inserts", "keyfile s", "sqlite s", "ratio",
              "us/insert");
  const auto nothing = [](auto&) {};
  for (int n : counts) time_inserts("inserts, capacity 50, growth 5", n, 0, 50, 5, nothing);
  for (int n : counts) time_inserts("inserts, capacity n (no growth)", n, 0, n, 5, nothing);

  // 50,000 records, 49,000 of them deleted: their slots on the free list.
  constexpr int kKept = 1000;
  constexpr int kDeleted = 49000;
  const auto after_deletes = [](auto& side) {
    for (int i = 0; i < kKept + kDeleted; ++i) side.insert(i);
    for (int i = kKept; i < kKept + kDeleted; ++i) side.remove(i);
  };
  const auto without_deletes = [](auto& side) {
    for (int i = 0; i < kKept; ++i) side.insert(i);
  };
  time_inserts("1,000 inserts after 49,000 deletes", 1000, 100000, 60000, 5, after_deletes);
  time_inserts("1,000 inserts, no deletes", 1000, 100000, 60000, 5, without_deletes);
  return 0;
}
