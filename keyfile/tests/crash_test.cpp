// Processes killed at random moments while they insert with growth, and
// while they delete: the file left behind opens and holds every record whose
// insert had returned and none whose delete had returned. (Host only: the
// changing children are forks.)
#ifndef _WIN32
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <random>
#include <set>

#include "keyfile_test_env.h"

namespace kftest {
namespace {

using namespace keyfile;

constexpr int32_t kSig = 7;
constexpr int kRecords = 10000;
// Trials run four at a time, each child in a directory of its own.
constexpr int kLanes = 4;

std::string key_for(int i) {
  char k[9];
  std::snprintf(k, sizeof k, "K%07d", i * 7919 % 10007);
  return k;
}
std::string record_for(int i) { return key_for(i) + "-record-" + std::to_string(i); }

int insert_record(KeyedFile& kf, int i) {
  const std::string r = record_for(i);
  return insert_keyed_record(kf, r.data(), static_cast<int32_t>(r.size()));
}

// What a child does to its lane's "kf": the changes 0 to kRecords - 1, each
// counted in shared memory once it returned 1; the parent is told on the pipe
// once `signal_at` had returned. Never returns.
using Changes = std::function<int(KeyedFile&, int)>;
[[noreturn]] void run_child(KeyedFile* kf, const Changes& change, std::atomic<int>& returned, int signal_at,
                            int pipe_fd) {
  if (kf == nullptr) _exit(2);
  if (signal_at == 0 && write(pipe_fd, "k", 1) != 1) _exit(4);
  for (int i = 0; i < kRecords; ++i) {
    if (change(*kf, i) != 1) _exit(3);
    returned.store(i + 1, std::memory_order_release);
    if (i + 1 == signal_at && write(pipe_fd, "k", 1) != 1) _exit(4);
  }
  close_keyed_file(kf);
  _exit(0);
}

struct Trial {
  pid_t pid = -1;
  int pipe_fd = -1;
  unsigned spin = 0;
  std::string dir;
};

// Runs the trials: `start` gives a child its handle on the lane's file (the
// lane directory is current), `check` judges the file a killed child left
// with the number of changes that had returned.
void kill_trials(int trials, const std::function<KeyedFile*(const std::string& dir)>& prepare,
                 const Changes& change, const std::function<void(KeyedFile&, int done, int trial)>& check) {
  void* shared = mmap(nullptr, kLanes * sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* returned = static_cast<std::atomic<int>*>(shared);
  for (int lane = 0; lane < kLanes; ++lane) new (&returned[lane]) std::atomic<int>(0);
  std::mt19937 rng(29);
  for (int first = 0; first < trials; first += kLanes) {
    Trial lanes[kLanes];
    for (int lane = 0; lane < kLanes; ++lane) {
      Trial& t = lanes[lane];
      t.dir = "lane" + std::to_string(lane);
      std::filesystem::remove_all(t.dir);
      std::filesystem::create_directory(t.dir);
      returned[lane].store(0);
      // Killed a random moment after a random number of returned changes.
      const int kill_after = static_cast<int>(rng() % kRecords);
      t.spin = rng() % 20000;
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      t.pid = fork();
      ASSERT_GE(t.pid, 0);
      if (t.pid == 0) {
        close(fds[0]);
        run_child(prepare(t.dir), change, returned[lane], kill_after, fds[1]);
      }
      close(fds[1]);
      t.pipe_fd = fds[0];
    }
    for (Trial& t : lanes) {
      char mark = 0;
      const bool signalled = read(t.pipe_fd, &mark, 1) == 1;
      close(t.pipe_fd);
      for (unsigned s = 0; s < t.spin; s = s + 1) asm volatile("" ::: "memory");
      kill(t.pid, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(t.pid, &status, 0), t.pid);
      ASSERT_TRUE(signalled) << "the child ended early (" << status << ")";
    }
    for (int lane = 0; lane < kLanes; ++lane) {
      const int trial = first + lane;
      Handle kf = open_handle(lanes[lane].dir + "\\kf", kSig);
      ASSERT_TRUE(kf) << "trial " << trial << ": the file does not open (" << kf_last_error << ")";
      check(*kf, returned[lane].load(std::memory_order_acquire), trial);
    }
  }
  munmap(shared, kLanes * sizeof(std::atomic<int>));
}

std::set<std::string> listed(KeyedFile& kf) {
  const Scan scan = scan_all(kf);
  return std::set<std::string>(scan.records.begin(), scan.records.end());
}

using CrashTest = KeyfileTest;

TEST_F(CrashTest, KilledInsertsLeaveEveryReturnedInsert) {
  kill_trials(
      100,
      [](const std::string& dir) {
        return create_keyed_file(dir + "\\kf", kSig, KEY_STRING, 0, 8, 50, 250);
      },
      insert_record,
      [](KeyedFile& kf, int done, int trial) {
        // The listing holds every returned insert; the latest are also found by key.
        const std::set<std::string> records = listed(kf);
        for (int i = 0; i < done; ++i) {
          ASSERT_EQ(records.count(record_for(i)), 1u) << "trial " << trial << ": insert " << i << " of " << done << " lost";
        }
        for (int i = done > 20 ? done - 20 : 0; i < done; ++i) {
          EXPECT_EQ(read_record(kf, key_for(i), "eq").record, record_for(i)) << "trial " << trial;
        }
      });
}

TEST_F(CrashTest, KilledDeletesLoseNoOtherRecord) {
  {
    KeyedFile* kf = create_keyed_file("base", kSig, KEY_STRING, 0, 8, kRecords, 5);
    ASSERT_NE(kf, nullptr);
    for (int i = 0; i < kRecords; ++i) ASSERT_EQ(insert_record(*kf, i), 1);
    ASSERT_EQ(close_keyed_file(kf), 1);
  }
  kill_trials(
      40,
      [](const std::string& dir) {
        std::filesystem::copy_file("base", dir + "/kf");
        return open_keyed_file(dir + "\\kf", kSig, OPEN_UPDATE);
      },
      [](KeyedFile& kf, int i) { return delete_keyed_record(kf, key_for(i).data()); },
      [](KeyedFile& kf, int done, int trial) {
        // Deletes 0 to done - 1 returned; delete done may have been under way.
        const std::set<std::string> records = listed(kf);
        for (int i = 0; i < kRecords; ++i) {
          if (i < done) {
            ASSERT_EQ(records.count(record_for(i)), 0u) << "trial " << trial << ": deleted " << i << " listed";
          } else if (i > done) {
            ASSERT_EQ(records.count(record_for(i)), 1u) << "trial " << trial << ": record " << i << " lost";
          }
        }
        for (int i = done + 1; i < done + 20 && i < kRecords; ++i) {
          EXPECT_EQ(read_record(kf, key_for(i), "eq").record, record_for(i)) << "trial " << trial;
        }
      });
}

}  // namespace
}  // namespace kftest
#endif
