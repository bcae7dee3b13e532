// The run time's calls of the stand-in: the words a child's run time makes of
// its command line, starts, waits, batch files, and what a child inherits.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ntlayer/crt.h"
#include "ntlayer/host_process.h"

namespace {

using Words = std::vector<std::string>;

// Binary mode keeps line ends as they are. A missing file reads as an empty string, so it shows up
// as a failed comparison in the test.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string scratch_dir() {
  // mkdtemp replaces the X characters in this array, so the array itself holds the new name. The
  // calling test removes the directory.
  char pattern[] = "/tmp/ntlayer-crt-XXXXXX";
  EXPECT_NE(mkdtemp(pattern), nullptr);
  return pattern;
}

// In the fourth case the line holds a, two backslashes and a quote: the pair gives one backslash
// and the quote opens, so the blank before c stays in the word.
TEST(CrtWords, FollowTheRunTimesRules) {
  const struct {
    const char* line;
    Words words;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog a\\\"b", {"prog", "a\"b"}},              // 2n+1 backslashes: a literal quote
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},       // 2n backslashes: n, and the quote opens
      {"prog a\\b c\\\\", {"prog", "a\\b", "c\\\\"}},  // other backslashes are ordinary
      {"\"C:\\Program Files\\x.exe\" y", {"C:\\Program Files\\x.exe", "y"}},
      {"prog \"\"", {"prog", ""}},
      {"  prog\ta  \t", {"prog", "a"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ntlayer::crt_argument_words(c.line), c.words) << c.line;
}

TEST(CrtSpawn, TheChildGetsTheWordsJoinedByBlanks) {
  // The quotes are part of the word. The words are joined by blanks with nothing added, so without
  // them the child would see exit and 3 as two words.
  const char* words[] = {"sh", "-c", "\"exit 3\"", nullptr};
  EXPECT_EQ(_spawnv(_P_WAIT, "/bin/sh", words), 3);

  std::string dir = scratch_dir();
  std::string out = dir + "/hand-over.txt";
  // A child of ours is handed the exact text; the shell shows it.
  std::string script = "\"echo $NTLAYER_COMMAND_LINE > " + out + "\"";
  EXPECT_EQ(_spawnl(_P_WAIT, "/bin/sh", "sh", "-c", script.c_str(), nullptr), 0);
  // The text starts with the id of the starting process, which is this test, then a colon. The
  // quotes of the script are still in the line.
  EXPECT_EQ(slurp(out), std::to_string(getpid()) + ":sh -c " + script + "\n");
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(CrtSpawn, NoWaitGivesAHandleThatOneWaitReleases) {
  const char* words[] = {"sh", "-c", "\"exit 5\"", nullptr};
  intptr_t child = _spawnv(_P_NOWAIT, "/bin/sh", words);
  ASSERT_GT(child, 0);
  // Starts at a value the child does not return, so the 5 must come from the wait.
  int status = -1;
  EXPECT_EQ(_cwait(&status, child, _WAIT_CHILD), child);
  EXPECT_EQ(status, 5);
  errno = 0;
  // The first wait has released the handle, so a second one finds no such child.
  EXPECT_EQ(_cwait(&status, child, _WAIT_CHILD), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(CrtSpawn, FailuresSetErrno) {
  const char* words[] = {"x", nullptr};
  errno = 0;
  EXPECT_EQ(_spawnv(_P_WAIT, "/nonexistent/x.exe", words), -1);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  // Mode 7 is refused with EINVAL although the program exists; a word list without even a first
  // word is refused the same way.
  EXPECT_EQ(_spawnv(7, "/bin/true", words), -1);
  EXPECT_EQ(errno, EINVAL);
  const char* none[] = {nullptr};
  errno = 0;
  EXPECT_EQ(_spawnv(_P_WAIT, "/bin/true", none), -1);
  EXPECT_EQ(errno, EINVAL);
}

TEST(CrtSpawn, ABatchFileRunsInTheCommandInterpreter) {
  std::string dir = scratch_dir();
  std::string interpreter = dir + "/shell.exe", out = dir + "/shell.txt";
  {
    // The block closes the stream before the script is started. Otherwise its text could still be
    // buffered, and Linux refuses to execute a file that is open for writing.
    std::ofstream script(interpreter);
    script << "#!/bin/sh\necho \"$NTLAYER_COMMAND_LINE\" > " << out << "\n";
  }
  chmod(interpreter.c_str(), 0755);
  std::ofstream(dir + "/job.bat") << "@echo off\r\n";
  // A small script takes the interpreter's place and writes down the command line it was handed.
  setenv("COMSPEC", interpreter.c_str(), 1);
  const char* words[] = {"job", "a", "b", nullptr};
  EXPECT_EQ(_spawnv(_P_WAIT, (dir + "/job.bat").c_str(), words), 0);
  // The caller's first word, "job", does not appear: the interpreter, /c and the batch file's path
  // stand in its place, and the other words follow.
  EXPECT_EQ(slurp(out), std::to_string(getpid()) + ":" + interpreter + " /c " + dir + "/job.bat a b\n");
  unsetenv("COMSPEC");
  std::system(("rm -rf '" + dir + "'").c_str());
}

// A closed descriptor counts as not inherited: fcntl then returns -1, which has every bit set, the
// flag's bit included.
bool inherited(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0; }

TEST(Descriptors, OnlyDuplicatesAndPlainPipesAreInherited) {
  int ends[2];
  ASSERT_EQ(_pipe(ends, 1024, _O_TEXT | _O_NOINHERIT), 0);
  EXPECT_FALSE(inherited(ends[0]));
  EXPECT_FALSE(inherited(ends[1]));
  // Duplicating does not carry the no-inherit mark over, so the copy is inherited though its
  // source is not.
  int copy = _dup(ends[1]);
  EXPECT_TRUE(inherited(copy));
  // Any open descriptor would do here; the next call replaces what it refers to.
  int target = _dup(0);
  EXPECT_EQ(_dup2(ends[0], target), 0);
  EXPECT_TRUE(inherited(target));
  EXPECT_EQ(_dup2(ends[0], -1), -1);
  FILE* stream = _fdopen(ends[1], "wt");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(_fileno(stream), ends[1]);
  // Closing the stream closes ends[1] as well, so that one is missing from the loop below.
  std::fclose(stream);
  for (int fd : {ends[0], copy, target}) EXPECT_EQ(_close(fd), 0);
  int plain[2];
  ASSERT_EQ(_pipe(plain, 1024, _O_BINARY), 0);
  EXPECT_TRUE(inherited(plain[0]));
  _close(plain[0]);
  _close(plain[1]);
}

}  // namespace
