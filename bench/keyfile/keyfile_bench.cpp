// Times the keyed-file library against SQLite on the same project records:
// a full key-ordered scan, 10,000 "eq" look-ups and the project listing, for
// 10,000 and 100,000 records, and prints the ratios keyed file / SQLite.
//   keyfile_bench [work directory] [record counts...]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_args.h"
#include "keyfile/keyfile.h"
#include "keyfile/project_list.h"
#include "keyfile/tests/support/fixture_writer.h"
#include "keyfile/tests/support/work_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
// Drawn with replacement in main, so a name can be looked up more than once and the count may
// exceed the number of records.
constexpr int kLookups = 10000;
constexpr int kRepeats = 5;
const char kProjFile[] = "proj_file";
const char kDatabase[] = "projects.db";

// std::exit runs no destructors of local objects, so whatever the callers on the stack hold is
// left as it stands.
[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "keyfile_bench: %s\n", what.c_str());
  std::exit(1);
}

// Distinct names of 6 to 20 characters, in no particular order.
std::vector<std::string> project_names(int n) {
  // The fixed seed makes a repeated run with the same n work on the same names.
  std::mt19937 rng(12345);
  std::vector<std::string> names;
  names.reserve(n);
  for (int i = 0; i < n; ++i) {
    // The number alone keeps the names distinct: i = 0 gives P1000000, eight characters, and the 0
    // to 12 letters added below bring a name to at most 20.
    std::string name = "P" + std::to_string(1000000 + i);
    const int extra = static_cast<int>(rng() % 13);
    for (int j = 0; j < extra; ++j) name += static_cast<char>('A' + rng() % 26);
    names.push_back(name);
  }
  // Names come out of the loop in ascending order; without the shuffle both files would be filled
  // in key order.
  std::shuffle(names.begin(), names.end(), rng);
  return names;
}

// Blank-fills a name to the fixed key width; a longer one would be cut. The database keys and the
// look-up keys must both pass through here, because SQLite compares the text byte for byte.
std::string padded(const std::string& name) {
  std::string k = name;
  k.resize(keyfile::PROJ_NAME_LEN, ' ');
  return k;
}

void write_keyed_file(const std::vector<std::string>& names) {
  kftest::FixtureSpec spec;
  // The capacity that growth from 50 in steps of 5 would have reached.
  const int n = static_cast<int>(names.size());
  // Rounds the excess over 50 up to a multiple of 5: n = 52 gives 50 + 6 / 5 * 5 = 55, and n =
  // 10000 gives exactly 10000. Smaller n needs the separate case, as n = 40 would otherwise give
  // 45.
  spec.header = kftest::project_header(n <= 50 ? 50 : 50 + (n - 50 + 4) / 5 * 5);
  for (const auto& name : names) spec.records.push_back(kftest::project_record(name));
  kftest::make_fixture(spec).write(kProjFile);
}

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) fail(message ? message : sql);
}

void write_database(const std::vector<std::string>& names) {
  // A database left from an earlier run would make CREATE TABLE fail; removing a file that does
  // not exist is no error.
  std::filesystem::remove(kDatabase);
  sqlite3* db = nullptr;
  if (sqlite3_open(kDatabase, &db) != SQLITE_OK) fail("cannot create the database");
  // WITHOUT ROWID stores the records in the primary key's own tree, so a scan by name needs
  // neither a sort nor a second look-up per row.
  exec(db, "CREATE TABLE projects(name TEXT PRIMARY KEY, record BLOB) WITHOUT ROWID");
  // One transaction spans all the inserts; otherwise each would commit on its own and the set-up
  // would take far longer.
  exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO projects VALUES(?, ?)", -1, &insert, nullptr);
  for (const auto& name : names) {
    const std::string key = padded(name);
    const std::string record = kftest::project_record(name);
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) fail("insert failed");
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  // An unfinalized statement would make sqlite3_close refuse to close the connection.
  sqlite3_finalize(insert);
  exec(db, "COMMIT");
  sqlite3_close(db);
}

// The best of several runs, in milliseconds; the check value must not vary.
double best_ms(const std::function<long()>& run, long& check) {
  double best = 1e300;
  for (int i = 0; i < kRepeats; ++i) {
    const auto start = Clock::now();
    // Each run function opens and closes its own file or database, so those costs are part of the
    // measured time.
    const long value = run();
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    // The first run has no earlier value to compare with; the last one goes back to the caller
    // through check.
    if (i > 0 && value != check) fail("runs disagree");
    check = value;
    best = std::min(best, took.count());
  }
  return best;
}

keyfile::KeyedFilePtr open_projects() {
  keyfile::KeyedFilePtr kf(keyfile::open_keyed_file(kProjFile, keyfile::PROJ_SIGNATURE, keyfile::OPEN_READ_ONLY));
  if (!kf) fail("cannot open proj_file: " + std::to_string(keyfile::kf_last_error));
  return kf;
}

// The caller owns the connection and must close it. Opening read-only also means a missing
// database is an error, not a new empty file.
sqlite3* open_database() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(kDatabase, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail("cannot open the database");
  return db;
}

std::string trimmed(const char* bytes, std::size_t n) {
  // The cap lets a caller pass a whole record with its full length: only the leading name field is
  // kept.
  std::string s(bytes, std::min<std::size_t>(n, keyfile::PROJ_NAME_LEN));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Adds up record lengths for comparison with sqlite_scan. Any result but 1 ends the loop, so a
// read that failed midway shows up as a smaller total, which report rejects.
long keyfile_scan() {
  auto kf = open_projects();
  char record[keyfile::PROJ_RECORD_LEN];
  int32_t length = 0;
  long bytes = 0;
  while (keyfile::read_keyed_record(*kf, nullptr, record, sizeof record, length, "sq") == 1) bytes += length;
  return bytes;
}

long sqlite_scan() {
  sqlite3* db = open_database();
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT record FROM projects ORDER BY name", -1, &q, nullptr);
  long bytes = 0;
  while (sqlite3_step(q) == SQLITE_ROW) bytes += sqlite3_column_bytes(q, 0);
  sqlite3_finalize(q);
  sqlite3_close(db);
  return bytes;
}

long keyfile_lookups(const std::vector<std::string>& keys) {
  auto kf = open_projects();
  char record[keyfile::PROJ_RECORD_LEN];
  int32_t length = 0;
  long found = 0;
  for (const auto& key : keys) {
    // Adding the first byte makes the sum depend on the data read as well as on the hits: with
    // records that start with a name in P, 10,000 hits give 10,000 x 80 = 800,000.
    if (keyfile::read_keyed_record(*kf, key.data(), record, sizeof record, length, "eq") == 1) found += record[0];
  }
  return found;
}

long sqlite_lookups(const std::vector<std::string>& keys) {
  sqlite3* db = open_database();
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT record FROM projects WHERE name = ?", -1, &q, nullptr);
  long found = 0;
  for (const auto& key : keys) {
    // SQLITE_STATIC spares a copy; it is allowed because the keys outlive each step.
    sqlite3_bind_text(q, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(q) == SQLITE_ROW) found += static_cast<const char*>(sqlite3_column_blob(q, 0))[0];
    sqlite3_reset(q);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  return found;
}

long keyfile_listing() {
  keyfile::ProjectNameArray names;
  int count = 0;
  if (keyfile::list_project_names(kProjFile, count, names) != 1) fail("listing failed");
  // Count plus the length of the last name, so 100 names ending in one of 15 characters give 115;
  // sqlite_listing must form the same sum. Needs at least one name.
  return count + static_cast<long>(names[count - 1].size());
}

// Trimmed, sorted names from a query whose first column is the name.
std::vector<std::string> sqlite_names(const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
  sqlite3* db = open_database();
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
  // Parameters have to be bound between prepare and the first step; a query without any passes an
  // empty function.
  bind(q);
  std::vector<std::string> names;
  while (sqlite3_step(q) == SQLITE_ROW) {
    // SQLite's text pointer is valid only until the next step, so trimmed copies the bytes here.
    names.push_back(trimmed(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), sqlite3_column_bytes(q, 0)));
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  std::sort(names.begin(), names.end());
  return names;
}

// What the listing does, with SQLite: the names after the all-blank key in key
// order, at most MAX_PROJECTS of them, trimmed and sorted.
long sqlite_listing() {
  const std::string blanks(keyfile::PROJ_NAME_LEN, ' ');
  const auto names = sqlite_names("SELECT name FROM projects WHERE name > ?1 ORDER BY name LIMIT ?2",
                                  [&](sqlite3_stmt* q) {
                                    // blanks lives in the calling function until sqlite_names
                                    // returns, so no copy is needed.
                                    sqlite3_bind_text(q, 1, blanks.data(), static_cast<int>(blanks.size()),
                                                      SQLITE_STATIC);
                                    sqlite3_bind_int(q, 2, keyfile::MAX_PROJECTS);
                                  });
  return static_cast<long>(names.size()) + static_cast<long>(names.back().size());
}

// Every name, trimmed and sorted: the listing without its 100-name bound.
long keyfile_all_names() {
  auto kf = open_projects();
  char record[keyfile::PROJ_RECORD_LEN];
  int32_t length = 0;
  std::vector<std::string> names;
  while (keyfile::read_keyed_record(*kf, nullptr, record, sizeof record, length, "sq") == 1) {
    names.push_back(trimmed(record, static_cast<std::size_t>(length)));
  }
  std::sort(names.begin(), names.end());
  return static_cast<long>(names.size());
}

long sqlite_all_names() {
  return static_cast<long>(sqlite_names("SELECT name FROM projects ORDER BY name", [](sqlite3_stmt*) {}).size());
}

// Runs all repeats of one side before the other and compares their check values before printing,
// so no ratio appears for differing results. A ratio below 1 means the keyed file was faster: 2 ms
// against 4 ms prints 0.50.
void report(const char* what, int n, const std::function<long()>& ours, const std::function<long()>& theirs) {
  long a = 0;
  long b = 0;
  const double ms_ours = best_ms(ours, a);
  const double ms_theirs = best_ms(theirs, b);
  if (a != b) fail(std::string(what) + ": the two give different results");
  std::printf("%-28s %8d %12.2f %12.2f %8.2f\n", what, n, ms_ours, ms_theirs, ms_ours / ms_theirs);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const kfbench::BenchArgs args = kfbench::parse_bench_args(argc, argv, {10000, 100000});
  const std::filesystem::path& root = args.root;
  const std::vector<int>& counts = args.counts;

  std::printf("%-28s %8s %12s %12s %8s\n", "operation", "records", "keyfile ms", "sqlite ms", "ratio");
  for (int n : counts) {
    kftest::WorkDir dir(root, "n" + std::to_string(n));
    const std::vector<std::string> names = project_names(n);
    write_keyed_file(names);
    write_database(names);
    std::mt19937 rng(99);
    std::vector<std::string> keys;
    // Padding the keys here keeps that work out of the timed look-ups, and both sides get the same
    // keys in the same order.
    for (int i = 0; i < kLookups; ++i) keys.push_back(padded(names[rng() % names.size()]));

    report("key-ordered scan", n, keyfile_scan, sqlite_scan);
    report("10,000 eq look-ups", n, [&] { return keyfile_lookups(keys); }, [&] { return sqlite_lookups(keys); });
    report("project listing (100)", n, keyfile_listing, sqlite_listing);
    report("all names trimmed, sorted", n, keyfile_all_names, sqlite_all_names);
  }
  return 0;
}
