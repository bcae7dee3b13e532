// A process killed at random moments while it inserts with growth: the file
// it leaves opens and holds every insert that had returned. (Host only: the
// inserting child is a fork.)
#ifndef _WIN32
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <new>
#include <random>
#include <set>

#include "keyfile_test_env.h"

namespace kftest {
namespace {

using namespace keyfile;

constexpr int32_t kSig = 7;
constexpr int kInserts = 10000;
constexpr int kTrials = 100;

std::string key_for(int i) {
  char k[9];
  std::snprintf(k, sizeof k, "K%07d", i * 7919 % 10007);
  return k;
}
std::string record_for(int i) { return key_for(i) + "-record-" + std::to_string(i); }

// Inserts the records, counting in shared memory each that returned 1, and
// tells the parent on the pipe once `signal_at` had returned. Never returns.
[[noreturn]] void insert_all(std::atomic<int>& returned, int signal_at, int pipe_fd) {
  KeyedFile* kf = create_keyed_file("kf", kSig, KEY_STRING, 0, 8, 50, 250);
  if (kf == nullptr) _exit(2);
  if (signal_at == 0 && write(pipe_fd, "k", 1) != 1) _exit(4);
  for (int i = 0; i < kInserts; ++i) {
    const std::string r = record_for(i);
    if (insert_keyed_record(*kf, r.data(), static_cast<int32_t>(r.size())) != 1) _exit(3);
    returned.store(i + 1, std::memory_order_release);
    if (i + 1 == signal_at && write(pipe_fd, "k", 1) != 1) _exit(4);
  }
  close_keyed_file(kf);
  _exit(0);
}

using CrashTest = KeyfileTest;

// Trials run four at a time, each child in a directory of its own.
constexpr int kLanes = 4;

struct Trial {
  pid_t pid = -1;
  int pipe_fd = -1;
  unsigned spin = 0;
  std::string dir;
};

TEST_F(CrashTest, KilledInsertsLeaveEveryReturnedInsert) {
  void* shared = mmap(nullptr, kLanes * sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* returned = static_cast<std::atomic<int>*>(shared);
  for (int lane = 0; lane < kLanes; ++lane) new (&returned[lane]) std::atomic<int>(0);
  std::mt19937 rng(29);
  for (int first = 0; first < kTrials; first += kLanes) {
    Trial trials[kLanes];
    for (int lane = 0; lane < kLanes; ++lane) {
      Trial& t = trials[lane];
      t.dir = "lane" + std::to_string(lane);
      std::filesystem::remove_all(t.dir);
      std::filesystem::create_directory(t.dir);
      returned[lane].store(0);
      // Killed a random moment after a random number of returned inserts.
      const int kill_after = static_cast<int>(rng() % kInserts);
      t.spin = rng() % 20000;
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      t.pid = fork();
      ASSERT_GE(t.pid, 0);
      if (t.pid == 0) {
        close(fds[0]);
        if (chdir(t.dir.c_str()) != 0) _exit(5);
        insert_all(returned[lane], kill_after, fds[1]);
      }
      close(fds[1]);
      t.pipe_fd = fds[0];
    }
    for (int lane = 0; lane < kLanes; ++lane) {
      Trial& t = trials[lane];
      char mark = 0;
      const bool signalled = read(t.pipe_fd, &mark, 1) == 1;
      close(t.pipe_fd);
      for (unsigned s = 0; s < t.spin; s = s + 1) asm volatile("" ::: "memory");
      kill(t.pid, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(t.pid, &status, 0), t.pid);
      ASSERT_TRUE(signalled) << "trial " << first + lane << ": the child ended early (" << status << ")";
    }
    for (int lane = 0; lane < kLanes; ++lane) {
      const int trial = first + lane;
      const int done = returned[lane].load(std::memory_order_acquire);
      const std::string path = trials[lane].dir + "\\kf";
      Handle kf = open_handle(path, kSig);
      ASSERT_TRUE(kf) << "trial " << trial << ": the file does not open (" << kf_last_error << ")";
      // The listing holds every returned insert; the latest are also found by key.
      const Scan scan = scan_all(*kf);
      const std::set<std::string> listed(scan.records.begin(), scan.records.end());
      for (int i = 0; i < done; ++i) {
        ASSERT_EQ(listed.count(record_for(i)), 1u) << "trial " << trial << ": insert " << i << " of " << done << " lost";
      }
      for (int i = done > 20 ? done - 20 : 0; i < done; ++i) {
        EXPECT_EQ(read_record(*kf, key_for(i), "eq").record, record_for(i)) << "trial " << trial;
      }
    }
  }
  munmap(shared, kLanes * sizeof(std::atomic<int>));
}

}  // namespace
}  // namespace kftest
#endif
