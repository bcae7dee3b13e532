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

TEST_F(CrashTest, KilledInsertsLeaveEveryReturnedInsert) {
  void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* returned = new (shared) std::atomic<int>(0);
  std::mt19937 rng(29);
  for (int trial = 0; trial < kTrials; ++trial) {
    std::remove("kf");
    returned->store(0);
    // Killed a random moment after a random number of returned inserts.
    const int kill_after = static_cast<int>(rng() % kInserts);
    const unsigned spin = rng() % 20000;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      insert_all(*returned, kill_after, fds[1]);
    }
    close(fds[1]);
    char mark = 0;
    ASSERT_EQ(read(fds[0], &mark, 1), 1) << "trial " << trial << ": the child ended early";
    close(fds[0]);
    for (unsigned s = 0; s < spin; s = s + 1) asm volatile("" ::: "memory");
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "trial " << trial;
    }
    const int done = returned->load(std::memory_order_acquire);

    Handle kf = open_handle("kf", kSig);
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
  munmap(shared, sizeof(std::atomic<int>));
}

}  // namespace
}  // namespace kftest
#endif
