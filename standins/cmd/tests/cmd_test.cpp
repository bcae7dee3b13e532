// cmd.exe for the host: command lines run as perl's pipes and system strings
// start it, with their output, errors and exit codes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ntlayer/host_process.h"

namespace {

// Reads the whole file as bytes; one that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The outcome of one run; code stays -1 when the program could not be started.
struct Result {
  int code = -1;
  std::string out, err;
};

// Each test gets a new directory of its own as the current one. SetUp also sets PATH and PATHEXT
// afresh, so the PATHEXT one test sets does not reach the next.
class Interpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the real name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/cmdtest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    mkdir("tools", 0755);
    symlink("/usr/bin/sort", "tools/sort.exe");
    // With tools as the whole PATH, the host's own program directories are not searched, and
    // sort.exe is found through the link.
    setenv("PATH", (dir_ + "/tools").c_str(), 1);
    unsetenv("PATHEXT");
  }
  void TearDown() override {
    chdir("/");
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // Runs cmd.exe with that exact command line, its output and errors in files.
  Result run(const std::string& command_line) {
    Result result;
    // Descriptors 1 and 2 point at the files only while the program is started; the copies kept
    // here bring the test's own output back.
    int saved_out = dup(1), saved_err = dup(2);
    int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    pid_t pid = ntlayer::start_program(CMD_PATH, command_line);
    // Restored before the check below, so that a failure message does not end up in err.txt or
    // out.txt.
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    EXPECT_GT(pid, 0) << command_line;
    // The files are read only after the wait, when the program has finished writing.
    if (pid > 0) ntlayer::wait_program(pid, &result.code);
    result.out = slurp("out.txt");
    result.err = slurp("err.txt");
    return result;
  }

  std::string dir_;
};

TEST_F(Interpreter, RunsCommandsAndGivesTheirExitCodes) {
  // The capital B tests the order of dir: by bytes B.c (66) would come before a.c (97), but the
  // case below expects a.c first.
  write("a.c", "");
  write("B.c", "");
  write("h.txt", "b\na\n");
  setenv("QTEST", "val", 1);
  const struct {
    const char* line;
    const char* out;
    const char* err;
    int code;
  } cases[] = {
      {"cmd.exe /c echo hi", "hi\n", "", 0},
      {"/c echo hi", "hi\n", "", 0},  // the form a pipe's shell start gives
      {"cmd /c echo", "ECHO is on.\n", "", 0},
      {"cmd /c echo.", "\n", "", 0},
      {"cmd /c exit 7", "", "", 7},
      {"cmd /c exit /b 4", "", "", 4},
      {"cmd /c exit", "", "", 0},
      {"cmd /c nosuch x", "", "'nosuch' is not a command, program or batch file.\n", 1},
      {"cmd /c echo one > f.txt & type f.txt", "one\n", "", 0},
      {"cmd /c echo a > g.txt && echo b >> g.txt && type g.txt", "a\nb\n", "", 0},
      {"cmd /c type missing.txt || echo failed", "failed\n", "The system cannot find the file specified.\n", 0},
      {"cmd /c exit 2 && echo not run", "", "", 2},
      {"cmd /c type h.txt | sort.exe", "a\nb\n", "", 0},
      {"cmd /c sort.exe < h.txt", "a\nb\n", "", 0},
      {"cmd /c nosuch 2> e.txt & type e.txt", "'nosuch' is not a command, program or batch file.\n", "", 0},
      {"cmd /c echo to-errors 1>&2", "", "to-errors\n", 0},
      {"cmd /c dir *.c", "a.c\nB.c\n", "", 0},
      {"cmd /c dir *.q", "", "File Not Found\n", 1},
      {"cmd /c echo %QTEST% %UNSET_QQ%", "val %UNSET_QQ%\n", "", 0},
      {"cmd /c echo \"a > b\"", "\"a > b\"\n", "", 0},
      {"cmd /c \"echo hi\"", "hi\n", "", 0},  // a leading quote and the last one are taken away
      {"cmd /c echo a |", "", "The syntax of the command is incorrect.\n", 1},
      {"cmd /k echo a", "", "cmd: only \"cmd /c <command>\" is served here\n", 1},
  };
  // The cases run in order in one directory, so files made by earlier ones are still there, as are
  // out.txt and err.txt; none of them matches *.c or *.q.
  for (const auto& c : cases) {
    Result r = run(c.line);
    EXPECT_EQ(r.out, c.out) << c.line;
    EXPECT_EQ(r.err, c.err) << c.line;
    EXPECT_EQ(r.code, c.code) << c.line;
  }
}

TEST_F(Interpreter, AQuotedProgramPathKeepsItsQuotes) {
  mkdir("my tools", 0755);
  symlink("/bin/echo", "my tools/say.exe");
  // Unlike "echo hi" in quotes above, these quotes must stay: without them the name would end at
  // the space in "my tools".
  Result r = run("cmd /c \"" + dir_ + "/my tools/say.exe\" x y");
  EXPECT_EQ(r.out, "x y\n");
  EXPECT_EQ(r.code, 0);
}

TEST_F(Interpreter, ProgramsAreFoundByTheExtensionsOfPathext) {
  // The two links tell which file ran: echo prints its argument, true prints nothing.
  symlink("/bin/echo", "tools/say.com");
  symlink("/bin/true", "tools/say.exe");
  EXPECT_EQ(run("cmd /c say first").out, "first\n");  // .com comes before .exe
  setenv("PATHEXT", ".EXE;.COM", 1);
  EXPECT_EQ(run("cmd /c say first").out, "");
}

TEST_F(Interpreter, RunsBatchFiles) {
  write("t.bat",
        "@echo off\r\n"
        "rem a comment\r\n"
        ":label\r\n"
        "echo first %1 and %2\r\n"
        "echo all %*\r\n"
        "exit /b 4\r\n"
        "echo not reached\r\n");
  // The quotes stay part of %2 and %*, and exit /b gives the batch file's code, 4.
  Result r = run("cmd /c t.bat a \"b c\"");
  EXPECT_EQ(r.out, "first a and \"b c\"\nall a \"b c\"\n");
  EXPECT_EQ(r.code, 4);
  write("u.cmd", "@exit 9\r\n");
  // A plain exit ends the whole interpreter, not just the batch file, so the echo after & does not
  // run.
  r = run("cmd /c u & echo not reached");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.code, 9);
}

}  // namespace
