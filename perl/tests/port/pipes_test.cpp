// mypopen and mypclose: direct and shell starts, text and binary pipes, the
// table of 256, the standard descriptors, leaks and the faults of mypclose.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "platform.h"
#include "port/pipes.h"
#include "testenv.h"

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

std::string read_all(FILE* stream) {
  std::string text;
  char buffer[512];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, n);
  return text;
}

struct PipeRun {
  bool opened;
  std::string output;
  int32_t code;
};

PipeRun read_pipe(const std::string& command, const char* mode = "rt") {
  std::string text = command;
  FILE* stream = mypopen(text.data(), mode);
  if (!stream) return {false, "", -1};
  std::string output = read_all(stream);
  return {true, output, mypclose(stream)};
}

// A standard descriptor closed for a while, as a script's close(STDIN) leaves
// it, and put back when the holder goes.
class ClosedDescriptor {
 public:
#ifdef _WIN32
  explicit ClosedDescriptor(int fd) : fd_(fd), saved_(_dup(fd)) { _close(fd); }
  ~ClosedDescriptor() {
    _dup2(saved_, fd_);
    _close(saved_);
  }
#else
  explicit ClosedDescriptor(int fd) : fd_(fd), saved_(dup(fd)) { close(fd); }
  ~ClosedDescriptor() {
    dup2(saved_, fd_);
    close(saved_);
  }
#endif
  ClosedDescriptor(const ClosedDescriptor&) = delete;
  ClosedDescriptor& operator=(const ClosedDescriptor&) = delete;

 private:
  int fd_;
  int saved_;
};

using Pipes = testenv::ProcessTest;

TEST_F(Pipes, ReadPipeGivesTheOutputAndTheExitCodeItself) {
  PipeRun run = read_pipe("argecho a \"b c\"");
  ASSERT_TRUE(run.opened);
  // Started directly: the words keep their quotes, and the child's run time
  // reads them.
  EXPECT_EQ(run.output, "line=argecho a \"b c\"\narg=a\narg=b c\n");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(read_pipe("argecho --exit 7").code, 7);
}

TEST_F(Pipes, TextReadPipeTurnsCrLfIntoLf) {
  // The child writes CR LF byte for byte.
  std::string text = read_pipe("argecho --crlf x", "rt").output;
  std::string binary = read_pipe("argecho --crlf x", "rb").output;
#ifdef _WIN32
  EXPECT_EQ(text, "x\n");
#else
  EXPECT_EQ(text, "x\r\n");  // the host's run time has no text mode
#endif
  EXPECT_EQ(binary, "x\r\n");
}

TEST_F(Pipes, WritePipeFeedsTheChildUntilTheClose) {
  const struct {
    const char* mode;
    const char* arrives;
  } cases[] = {
#ifdef _WIN32
      {"wt", "b\r\na\r\n"},
#else
      {"wt", "b\na\n"},
#endif
      {"wb", "b\na\n"},
  };
  for (const auto& c : cases) {
    std::string target = testenv::join(dir_, std::string("copy-") + c.mode + ".txt");
    std::string command = "argecho --copy-to " + target;
    FILE* stream = mypopen(command.data(), c.mode);
    ASSERT_NE(stream, nullptr) << c.mode;
    std::fputs("b\na\n", stream);
    EXPECT_EQ(mypclose(stream), 0) << c.mode;
    EXPECT_EQ(testenv::read_file(target), c.arrives) << c.mode;
  }
}

TEST_F(Pipes, TheShellRunsWhatCannotBeStartedDirectly) {
  // A redirection: only the shell can carry it out.
  PipeRun redirected = read_pipe("argecho hi > out.txt");
  EXPECT_EQ(redirected.output, "");
  EXPECT_EQ(redirected.code, 0);
  EXPECT_NE(testenv::read_file(testenv::join(dir_, "out.txt")).find("arg=hi"), std::string::npos);

  // A built-in of the shell: its direct start finds no program.
  EXPECT_EQ(read_pipe("echo from-the-shell").output, "from-the-shell\n");

  // A program that exists nowhere: the shell says so, and its exit code comes back.
  testenv::CapturedDescriptor errors(2);
  PipeRun missing = read_pipe("nosuchprogram-q1 x");
  EXPECT_TRUE(missing.opened);
  EXPECT_EQ(missing.output, "");
  EXPECT_NE(missing.code, 0);
  EXPECT_NE(errors.text(), "");
}

TEST_F(Pipes, AQuotedProgramPathGoesThroughTheShell) {
  std::string tools = testenv::join(dir_, "my tools");
  testenv::make_dir(tools);
  std::string program = testenv::join(tools, "argecho.exe");
  testenv::write_file(program, testenv::read_file(testenv::join(testenv::bin_dir(), "argecho.exe")));
#ifndef _WIN32
  chmod(program.c_str(), 0755);
#endif
  PipeRun run = read_pipe("\"" + program + "\" q");
  EXPECT_NE(run.output.find("arg=q\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.code, 0);
}

TEST_F(Pipes, StandardDescriptorsAreThoseOfBefore) {
  int before = testenv::open_descriptors();
  {
    testenv::CapturedDescriptor out(1);
    EXPECT_TRUE(read_pipe("argecho x").opened);
    // Nothing can start: no program and no shell on PATH.
    std::string empty = testenv::fresh_dir("-empty");
    testenv::set_env("PATH", empty.c_str());
    errno = 0;
    EXPECT_FALSE(read_pipe("argecho x").opened);
    EXPECT_EQ(errno, ENOENT);
    std::printf("still ours\n");
    std::fflush(stdout);
    EXPECT_EQ(out.text(), "still ours\n");
  }
  EXPECT_EQ(testenv::open_descriptors(), before);
}

TEST_F(Pipes, ASuccessfulStartSetsNoError) {
  for (const char* command : {"argecho x", "echo x"}) {  // the second after a direct try that fails
    std::string text = command;
    errno = 0;
    FILE* stream = mypopen(text.data(), "rt");
    ASSERT_NE(stream, nullptr) << command;
    EXPECT_EQ(errno, 0) << command;
    read_all(stream);
    EXPECT_EQ(mypclose(stream), 0) << command;
  }
}

// A script that closed STDIN or STDOUT has that descriptor free, and the run
// time hands out the lowest free one: the child still gets the pipe.
TEST_F(Pipes, AClosedStandardDescriptorStillReachesTheChild) {
  std::string target = testenv::join(dir_, "copied.txt");
  std::string command = "argecho --copy-to " + target;
  int32_t code = -1;
  {
    ClosedDescriptor no_input(0);
    FILE* stream = mypopen(command.data(), "wb");
    if (stream) {
      std::fputs("b\na\n", stream);
      code = mypclose(stream);
    }
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(testenv::read_file(target), "b\na\n");

  PipeRun run{};
  {
    ClosedDescriptor no_output(1);
    run = read_pipe("argecho y");
  }
  EXPECT_EQ(run.output, "line=argecho y\narg=y\n");
  EXPECT_EQ(run.code, 0);
}

TEST_F(Pipes, ACommandWithoutWordsStartsNothing) {
  for (const char* command : {"", "   ", "\t \n"}) {
    errno = 0;
    EXPECT_FALSE(read_pipe(command).opened) << '"' << command << '"';
    EXPECT_EQ(errno, EINVAL);
  }
}

TEST_F(Pipes, AtMost256AreOpenAtOnce) {
  std::vector<FILE*> open;
  for (int i = 0; i < PIPE_TABLE_SIZE; ++i) {
    std::string command = "argecho --exit 0";
    FILE* stream = mypopen(command.data(), "rb");
    ASSERT_NE(stream, nullptr) << "pipe " << i + 1;
    open.push_back(stream);
  }
  std::string command = "argecho --exit 0";
  errno = 0;
  EXPECT_EQ(mypopen(command.data(), "rb"), nullptr);
  EXPECT_EQ(errno, EMFILE);
  EXPECT_EQ(mypclose(open.back()), 0);
  open.back() = mypopen(command.data(), "rb");
  EXPECT_NE(open.back(), nullptr) << "a slot is free again after a close";
  for (FILE* stream : open) {
    if (stream) {
      EXPECT_EQ(mypclose(stream), 0);
    }
  }
}

// Windows handles in use, counted one by one.
int open_handles() {
#ifdef _WIN32
  int count = 0;
  for (uintptr_t value = 4; value < 0x40000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
#else
  return 0;
#endif
}

TEST_F(Pipes, NothingIsLeftOpenAfterManyPipes) {
#ifdef _WIN32
  const int kPipes = 100;  // a start costs some 50 ms under Wine
#else
  const int kPipes = 300;
#endif
  int descriptors = testenv::open_descriptors();
  int handles = open_handles();
  for (int i = 0; i < kPipes; ++i) ASSERT_EQ(read_pipe("argecho --exit 0").code, 0) << i;
  EXPECT_EQ(testenv::open_descriptors(), descriptors);
  // Under Wine the run time's wait leaves each waited child's process handle
  // open (the system's own closes it); the port itself must leave nothing.
  EXPECT_LE(open_handles() - handles, kPipes);
}

TEST(PipeClose, OfAStreamNoPipeHoldsAbortsWithItsMessage) {
  int code = 0;
  std::string errors;
  std::string out = testenv::run_child(testenv::probe_path(), "portprobe pclose-unknown", &code, &errors);
#ifdef _WIN32
  const char* message = "Invalid file pointer passed to mypclose!\r\n";  // a text stream
#else
  const char* message = "Invalid file pointer passed to mypclose!\n";
#endif
  EXPECT_EQ(errors.rfind(message, 0), 0u) << errors;
  EXPECT_EQ(out.find("mypclose returned"), std::string::npos);
#ifdef _WIN32
  EXPECT_EQ(code, 3);  // the run time's abnormal end
#else
  EXPECT_EQ(code, -1);  // ended by a signal
#endif
}

#ifndef _WIN32
TEST_F(Pipes, AChildThatIsNoLongerOursFailsTheWaitWithItsMessage) {
  std::string command = "argecho --exit 0";
  FILE* stream = mypopen(command.data(), "rt");
  ASSERT_NE(stream, nullptr);
  read_all(stream);
  int status = 0;
  pid_t child = waitpid(-1, &status, 0);  // someone else waits for it first
  ASSERT_GT(child, 0);
  testenv::CapturedDescriptor errors(2);
  EXPECT_EQ(mypclose(stream), -1);
  char expected[80];
  std::snprintf(expected, sizeof expected, "mypclose: nosuch child as pid %llx\n",
                static_cast<unsigned long long>(child));
  EXPECT_EQ(errors.text(), expected);
}
#endif

}  // namespace
