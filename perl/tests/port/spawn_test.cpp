// system's starts (nt_spawn_cmd, nt_spawn_list) and the user subroutine Spawn,
// called directly and through the dispatcher.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "platform.h"
#include "port/nt_services.h"
#include "port/spawn.h"
#include "port/usersub.h"
#include "testenv.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Marks the time in which a start counts as one of system's, so that it waits and returns a
// status. The destructor clears the mark on every way out, a fatal error included; left set, it
// would make later starts wait as well.
struct InSystem {
  InSystem() { in_system = 1; }
  ~InSystem() { in_system = 0; }
};

int32_t system_cmd(const std::string& command) {
  // nt_spawn_cmd takes a writable buffer, so it gets a copy and the caller's string stays as it
  // is.
  std::string text = command;
  InSystem running;
  return nt_spawn_cmd(text.data());
}

int32_t system_list(std::vector<PortScalar*> words, PortScalar* program = nullptr) {
  InSystem running;
  return nt_spawn_list(program, words.data(), static_cast<int32_t>(words.size()));
}

std::vector<PortScalar*> texts(std::initializer_list<const char*> words) {
  std::vector<PortScalar*> scalars;
  for (const char* w : words) scalars.push_back(harness::scalar(w));
  return scalars;
}

// Waits for a child that Spawn started and releases its handle.
void wait_for(double handle) {
#ifdef _WIN32
  auto process = reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle));
  // Waits at most 30 seconds, so a child that hangs fails the test and does not stop the whole
  // run.
  EXPECT_EQ(WaitForSingleObject(process, 30000), WAIT_OBJECT_0);
  CloseHandle(process);
#else
  int status = 0;
  // Besides waiting, this collects the ended child, which would otherwise remain as a zombie
  // process.
  EXPECT_EQ(waitpid(static_cast<pid_t>(handle), &status, 0), static_cast<pid_t>(handle));
#endif
}

int open_file(const std::string& path) {
#ifdef _WIN32
  // Binary mode keeps line ends as written, which matters because the files are later compared
  // byte for byte.
  return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0644);
#else
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
#endif
}

void close_file(int fd) {
#ifdef _WIN32
  _close(fd);
#else
  close(fd);
#endif
}

using Starts = testenv::ProcessTest;

TEST_F(Starts, SystemStatusIsTheExitCodeTimes256) {
  // An exit code of 5 gives 5 * 256 = 1280. The code 256 shows where the platforms differ: Windows
  // keeps it whole, for 65536, while the host keeps its low 8 bits, which are 0.
  const struct {
    const char* command;
    int32_t status;
  } cases[] = {
      {"argecho --exit 0", 0},
      {"argecho --exit 5", 1280},
      {"exit 3", 768},  // no program: the shell runs it
#ifdef _WIN32
      {"exit 256", 65536},
#else
      {"exit 256", 0},  // the host keeps 8 bits of an exit code
#endif
  };
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_EQ(system_cmd(c.command), c.status) << c.command;
    EXPECT_EQ(errno, 0) << c.command;  // a start that worked sets no error
  }
  errno = 0;
  EXPECT_EQ(system_list(texts({"argecho", "--exit", "0"})), 0);
  EXPECT_EQ(errno, 0);
  int32_t missing = system_cmd("nosuchprogram-q2");
  EXPECT_NE(missing, 0);  // the shell's exit code for an unknown command
  // The exact code depends on the shell, so the test asks only for a multiple of 256 that is not
  // 0.
  EXPECT_EQ(missing & 0xFF, 0);
}

TEST_F(Starts, ARedirectionGoesToTheShellThatComspecNames) {
  EXPECT_EQ(system_cmd("argecho hi > out.txt"), 0);
  EXPECT_NE(testenv::read_file(testenv::join(dir_, "out.txt")).find("arg=hi"), std::string::npos);
  // From here on a command that needs the shell cannot start. The failure gives -1 * 256 = -256
  // with ENOENT, while a plain command still runs and returns 2 * 256 = 512.
  testenv::set_env("COMSPEC", testenv::join(dir_, "no-shell.exe").c_str());
  errno = 0;
  EXPECT_EQ(system_cmd("argecho hi > out2.txt"), -256);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(system_cmd("argecho --exit 2"), 512) << "no shell is needed for this one";
}

TEST_F(Starts, ABarIsNoReasonForAShellAndQuotesDoNotGroup) {
  testenv::CapturedDescriptor out(1);
  EXPECT_EQ(system_cmd("argecho a|b"), 0);
  EXPECT_EQ(system_cmd("argecho \"x  y\""), 0);  // split at white space, quotes and all
  // The second command is split into "x and y", each with its quote, and joined again with one
  // space, so the two spaces are gone from the child's line. The child's own parsing then groups
  // the quoted part into the single argument x y.
  EXPECT_EQ(out.text(), "line=argecho a|b\narg=a|b\nline=argecho \"x y\"\narg=x y\n");
}

TEST_F(Starts, AListGivesItsWordsAsTheyAre) {
  testenv::CapturedDescriptor out(1);
  // The words are joined with spaces and get no quotes, so "a b" arrives as two arguments.
  EXPECT_EQ(system_list(texts({"argecho", "a b"})), 0);
  // The separate program scalar decides what is started, while the first word is still what the
  // child sees as its name.
  EXPECT_EQ(system_list(texts({"shown-name", "x"}), harness::scalar("argecho")), 0);
  EXPECT_EQ(system_list(texts({"argecho", "y"}), harness::scalar("")), 0);  // empty: the first word
  // An undefined word counts as empty. It leaves two spaces in the line, and the child's parsing
  // finds no argument there.
  EXPECT_EQ(system_list({harness::scalar("argecho"), harness::scalar(), harness::scalar("z")}), 0);
  EXPECT_EQ(out.text(),
            "line=argecho a b\narg=a\narg=b\n"
            "line=shown-name x\narg=x\n"
            "line=argecho y\narg=y\n"
            "line=argecho  z\narg=z\n");
}

TEST_F(Starts, AListNeverUsesTheShell) {
  errno = 0;
  EXPECT_EQ(system_list(texts({"echo", "x"})), -256);  // a built-in of the shell only
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  // An empty list fails with EINVAL, unlike a program that cannot be found, which gives ENOENT.
  EXPECT_EQ(system_list({}), -256);  // nothing to start
  EXPECT_EQ(errno, EINVAL);
}

TEST_F(Starts, ACommandWithoutWordsStartsNothing) {
  // Empty text and text of white space alone both leave no first word to start, so they fail in
  // the same way.
  for (const char* command : {"", "  ", "\t"}) {
    errno = 0;
    EXPECT_EQ(system_cmd(command), -256) << '"' << command << '"';
    EXPECT_EQ(errno, EINVAL);
  }
}

TEST_F(Starts, OutsideSystemNothingWaits) {
  std::string command = "argecho --exit 4";
  // Within system this command would give 4 * 256 = 1024. With in_system at 0 the start returns 0
  // without waiting for the child's exit code.
  EXPECT_EQ(nt_spawn_cmd(command.data()), 0);
}

class SpawnSub : public testenv::ProcessTest {
 protected:
  // Calls us_Spawn with these arguments; the result slot comes back in [0].
  std::vector<PortScalar*> spawn(std::vector<PortScalar*> args) {
    // Slot 0 is for the result and the arguments follow from slot 1. The count passed on covers
    // the arguments alone.
    std::vector<PortScalar*> slots{interp().undefined_value()};
    slots.insert(slots.end(), args.begin(), args.end());
    us_Spawn(static_cast<int>(args.size()), slots.data());
    return slots;
  }
};

TEST_F(SpawnSub, StartsWithoutWaitingAndGivesTheHandle) {
  // Starts as text, so a handle read from it later must have been stored by Spawn.
  PortScalar* pid = harness::scalar("unset");
  errno = 0;
  auto slots = spawn({harness::scalar("argecho --exit 0"), pid});
  EXPECT_TRUE(harness::is_true_value(slots[0]));
  EXPECT_EQ(errno, 0);
  double handle = interp().numeric_value(pid);
  EXPECT_GT(handle, 0);
  // Spawn leaves the child running, so the test has to wait for it and free the handle itself.
  wait_for(handle);
}

TEST_F(SpawnSub, AFailedStartIsFalseWithPidMinusOne) {
  const struct {
    const char* command;
    int error;
  } cases[] = {
      {"dir", ENOENT},  // a built-in of the shell: Spawn uses none
      {"", EINVAL},
      {"   ", EINVAL},
  };
  for (const auto& c : cases) {
    PortScalar* pid = harness::scalar("unset");
    errno = 0;
    auto slots = spawn({harness::scalar(c.command), pid});
    EXPECT_TRUE(harness::is_false_value(slots[0])) << c.command;
    EXPECT_EQ(interp().numeric_value(pid), -1) << c.command;
    EXPECT_EQ(errno, c.error) << c.command;
  }
}

TEST_F(SpawnSub, TakesTwoOrFiveArguments) {
  for (int count : {0, 1, 3, 4, 6}) {
    std::vector<PortScalar*> args;
    for (int i = 0; i < count; ++i) args.push_back(harness::scalar("argecho"));
    try {
      spawn(args);
      // ADD_FAILURE records the failure and lets the loop go on to the other counts, where FAIL
      // would end the test.
      ADD_FAILURE() << count;
    } catch (const harness::Fatal& e) {
      EXPECT_STREQ(e.what(), "usage: &Spawn ($cmd, $pid [,inhandle, outhandle, errhandle])\n");
    }
  }
}

TEST_F(SpawnSub, FiveArgumentsGiveTheChildItsStandardHandles) {
  // Counted before the two files are opened. Both are closed again before the last comparison, so
  // a difference there can only come from descriptors that Spawn left open.
  int before = testenv::open_descriptors();
  std::string by_number = testenv::join(dir_, "by-number.txt"), by_name = testenv::join(dir_, "by-name.txt");
  int number_fd = open_file(by_number), name_fd = open_file(by_name);
  harness::add_filehandle("STDIN", 0);
  harness::add_filehandle("STDERR", 2);
  harness::add_filehandle("OUT", name_fd);

  PortScalar* pid = harness::scalar();
  // The first call names input and error and gives output as a number; the second does it the
  // other way round. Between them, each position is tried in both forms.
  auto slots = spawn({harness::scalar("argecho one"), pid, harness::scalar("STDIN"),
                      harness::number(number_fd), harness::scalar("STDERR")});
  ASSERT_TRUE(harness::is_true_value(slots[0]));
  // The child must have ended before its output file is read.
  wait_for(interp().numeric_value(pid));
  slots = spawn({harness::scalar("argecho two"), pid, harness::number(0), harness::scalar("OUT"),
                 harness::number(2)});
  ASSERT_TRUE(harness::is_true_value(slots[0]));
  wait_for(interp().numeric_value(pid));

  // The text of a number is a filehandle's name, and there is none of that name.
  errno = 0;
  // The same descriptor as in the first call, but as a string scalar without a numeric value. It
  // is looked up as a name, which fails with EBADF before anything is started.
  slots = spawn({harness::scalar("argecho three"), pid, harness::scalar("STDIN"),
                 harness::scalar(std::to_string(number_fd)), harness::scalar("STDERR")});
  EXPECT_TRUE(harness::is_false_value(slots[0]));
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(interp().numeric_value(pid), -1);

  close_file(number_fd);
  close_file(name_fd);
  harness::clear_filehandles();
  EXPECT_EQ(testenv::read_file(by_number), "line=argecho one\narg=one\n");
  EXPECT_EQ(testenv::read_file(by_name), "line=argecho two\narg=two\n");
  EXPECT_EQ(testenv::open_descriptors(), before) << "the standard descriptors were put back";
}

TEST_F(SpawnSub, ExchangedStandardDescriptorsReachTheChildAsGiven) {
  std::string written_to_zero;
  {
    // Input and output are exchanged: the child reads from descriptor 1 and writes to descriptor
    // 0. Putting 1 onto 0 first and then copying the new 0 onto 1 would send the output back to
    // the old descriptor 1, so Spawn has to hold on to both originals before it replaces either.
    testenv::CapturedDescriptor zero(0);  // descriptor 0 is a file the child may write
    testenv::CapturedDescriptor out(1);
    PortScalar* pid = harness::scalar();
    auto slots = spawn({harness::scalar("argecho swapped"), pid, harness::number(1),
                        harness::number(0), harness::number(2)});
    ASSERT_TRUE(harness::is_true_value(slots[0]));
    wait_for(interp().numeric_value(pid));
    EXPECT_EQ(out.text(), "") << "the child's output went to descriptor 1, not to descriptor 0";
    // Read while the capture still exists, and compared after the block, when both standard
    // descriptors are back in place.
    written_to_zero = zero.text();
  }
  EXPECT_EQ(written_to_zero, "line=argecho swapped\narg=swapped\n");
}

TEST_F(SpawnSub, ADescriptorThatCannotBeSwappedInIsFatal) {
  int before = testenv::open_descriptors();
  const char* texts[] = {"internal (&Spawn: error swapping stdin\n", "internal (&Spawn: error swapping stdout\n",
                         "internal (&Spawn: error swapping stderr\n"};
  for (int which = 0; which < 3; ++which) {
    std::vector<PortScalar*> args{harness::scalar("argecho"), harness::scalar(), harness::number(0),
                                  harness::number(1), harness::number(2)};
    // The arguments are command, pid, input, output and error, so 2 + which picks the handle to
    // spoil. Output gets a negative number and the others one that is not open.
    args[2 + which] = harness::number(which == 1 ? -3 : 987);  // no open descriptor
    try {
      spawn(args);
      ADD_FAILURE() << which;
    } catch (const harness::Fatal& e) {
      EXPECT_STREQ(e.what(), texts[which]);
    }
    // When the error handle fails, input and output have already been exchanged. An equal count
    // shows that the saved copies were closed again.
    EXPECT_EQ(testenv::open_descriptors(), before) << which;
  }
  // Checks that descriptor 1 is still the process's own output after the failures. The flush is
  // needed because printf's text may still be in the stdio buffer when the capture is read.
  testenv::CapturedDescriptor out(1);
  std::printf("still ours\n");
  std::fflush(stdout);
  EXPECT_EQ(out.text(), "still ours\n");
}

TEST_F(SpawnSub, IsUserSubroutine25) {
  harness::stack().clear();
  ASSERT_EQ(userinit(), 0);
  bool registered = false;
  for (const harness::UserSub& sub : harness::registered_subs()) {
    if (sub.name != "Spawn") continue;
    registered = true;
    EXPECT_EQ(sub.index, 25);
    EXPECT_EQ(sub.dispatcher, &usersub);
    EXPECT_EQ(sub.file, "usersub.c");
  }
  EXPECT_TRUE(registered);

  PortScalar* pid = harness::scalar();
  harness::stack() = {harness::scalar("below"), interp().undefined_value(),
                      harness::scalar("argecho --exit 0"), pid};
  // The base is slot 1 and two arguments follow it. The result replaces slot 1, and the returned 1
  // is the index of the last value left.
  EXPECT_EQ(usersub(25, 1, 2), 1);
  EXPECT_TRUE(harness::is_true_value(harness::stack()[1]));
  wait_for(interp().numeric_value(pid));
}

}  // namespace
