// Built-ins this system serves its own way: the refusals, ioctl, sleep, and the
// exit status of an uncaught fatal error.
#include <gtest/gtest.h>

#include <string>

#include "run_perl.h"

namespace {

using perltest::at_line;
using perltest::Outcome;
using perltest::Workspace;

// Runs each statement twice: alone, where the refusal must end the script, and inside eval with
// all the others in one script, where it must only set $@. Some statements share a text: waitpid,
// for one, is refused under the name of wait.
TEST(Refusals, EachEndsInItsOwnFatalError) {
  const struct {
    const char* statement;
    const char* text;
  } cases[] = {
      {"alarm 1", "Unsupported function alarm"},
      {"fork", "Unsupported function fork"},
      {"wait", "Unsupported function wait"},
      {"waitpid(1, 0)", "Unsupported function wait"},
      {"chown 0, 0, 'x'", "Unsupported function chown"},
      {"kill 0, 1", "Unsupported function kill"},
      {"umask 022", "Unsupported function umask"},
      {"link 'a', 'b'", "Unsupported function link"},
      {"getppid", "Unsupported function getppid"},
      {"chroot 'x'", "Unsupported function chroot"},
      {"symlink 'a', 'b'", "Unsupported function symlink"},
      {"getpgrp", "The getpgrp() function is unimplemented on this machine"},
      {"setpgrp(0, 0)", "The setpgrp() function is unimplemented on this machine"},
      {"getpriority(0, 0)", "The getpriority() function is unimplemented on this machine"},
      {"setpriority(0, 0, 0)", "The setpriority() function is unimplemented on this machine"},
      {"flock(STDIN, 1)", "The flock() function is unimplemented on this machine"},
      {"msgctl(1, 0, $x)", "System V IPC is not implemented on this machine"},
      {"msgget(1, 0)", "System V IPC is not implemented on this machine"},
      {"msgrcv(1, $x, 1, 0, 0)", "System V IPC is not implemented on this machine"},
      {"msgsnd(1, 'm', 0)", "System V IPC is not implemented on this machine"},
      {"semctl(1, 0, 0, 0)", "System V IPC is not implemented on this machine"},
      {"semget(1, 1, 0)", "System V IPC is not implemented on this machine"},
      {"semop(1, '')", "System V IPC is not implemented on this machine"},
      {"shmctl(1, 0, 0)", "System V IPC is not implemented on this machine"},
      {"shmget(1, 1, 0)", "System V IPC is not implemented on this machine"},
      {"shmread(1, $x, 0, 1)", "System V IPC is not implemented on this machine"},
      {"shmwrite(1, 'x', 0, 1)", "System V IPC is not implemented on this machine"},
      {"getpwnam('root')", "Unsupported password function"},
      {"getpwuid(0)", "Unsupported password function"},
      {"getpwent", "Unsupported password function"},
      {"setpwent", "Unsupported password function"},
      {"endpwent", "Unsupported password function"},
      {"getgrnam('root')", "Unsupported group function"},
      {"getgrgid(0)", "Unsupported group function"},
      {"getgrent", "Unsupported group function"},
      {"setgrent", "Unsupported group function"},
      {"endgrent", "Unsupported group function"},
      {"crypt('pw', 'ab')", "The crypt() function is unimplemented due to excessive paranoia."},
      {"syscall(1)", "syscall() unimplemented"},
      {"fcntl(STDIN, 1, 0)", "fcntl is not implemented"},
  };
  Workspace ws;
  std::string all;
  for (const auto& c : cases) {
    ws.write("refuse.pl", std::string(c.statement) + ";\nprint \"not refused\\n\";\n");
    Outcome run = ws.perl("perl refuse.pl");
    EXPECT_EQ(run.err, at_line(c.text, "refuse.pl", 1)) << c.statement;
    EXPECT_EQ(run.out, "") << c.statement;
    // 255 is the status of a die that finds no usable code in errno or $?, as the ExitStatus test
    // below spells out.
    EXPECT_EQ(run.exit_code, 255) << c.statement;
    // Each eval takes one line of its own, so that the position in the table gives the line number
    // in the message.
    all += "eval { " + std::string(c.statement) + " }; print $@;\n";
  }
  // Under eval each becomes the error that eval reports, and the script goes on.
  ws.write("evals.pl", all + "print \"went on\\n\";\n");
  std::string expected;
  for (size_t i = 0; i < std::size(cases); ++i) expected += at_line(cases[i].text, "evals.pl", static_cast<int>(i) + 1);
  Outcome run = ws.perl("perl evals.pl");
  // One comparison covers the texts, their order and the last print, which is reached only if no
  // refusal got out of its eval.
  EXPECT_EQ(run.out, expected + "went on\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

TEST(Ioctl, AlwaysFails) {
  Workspace ws;
  // The test is on defined, not on truth, because Perl's ioctl gives undef for a failure and "0
  // but true" for a system result of 0.
  ws.write("ioctl.pl", "$r = ioctl(STDIN, 0x5401, $buf);\nprint defined($r) ? \"defined\\n\" : \"undef\\n\";\n");
  EXPECT_EQ(ws.perl("perl ioctl.pl").out, "undef\n");
}

TEST(Sleep, ReturnsTheSecondsThatPassed) {
  Workspace ws;
  ws.write("sleep.pl", "print sleep(0), \"\\n\"; print sleep 2; print \"\\n\";\n");
  Outcome run = ws.perl("perl sleep.pl");
  // Three is accepted as well as two: a clock read in whole seconds can move on three times during
  // a wait of slightly over two seconds. sleep(0) must give 0.
  EXPECT_TRUE(run.out == "0\n2\n" || run.out == "0\n3\n") << run.out << run.err;
}

// Follows the order in which die looks for a status: the low 8 bits of errno, then $? >> 8, then
// 255. With errno 512 the low bits are 0, so $? = 768 gives 768 >> 8 = 3; 10061 & 255 is 77, which
// is not 0 and is used directly. Output written before the die does not change the 255, and a
// plain exit passes its own number.
TEST(ExitStatus, OfAnUncaughtDie) {
  const struct {
    const char* script;
    int status;
  } cases[] = {
      {"$! = 5; die \"x\\n\";", 5},                // errno, when its low 8 bits are not 0
      {"die \"plain\\n\";", 255},                  // errno 0 and $? 0
      {"$? = 512; die \"x\\n\";", 2},              // else $? >> 8
      {"$! = 512; $? = 768; die \"x\\n\";", 3},    // errno's low 8 bits are 0
      {"$! = 10061; die \"x\\n\";", 10061 & 255},  // a Windows Sockets code; the host keeps 8 bits of it
      {"print \"out\\n\"; die \"after output\\n\";", 255},
      {"exit 7;", 7},
  };
  Workspace ws;
  for (const auto& c : cases) {
    ws.write("die.pl", std::string(c.script) + "\n");
    // The script text is added to a failure message, as the cases all run under the same file
    // name.
    EXPECT_EQ(ws.perl("perl die.pl").exit_code, c.status) << c.script;
  }
}

}  // namespace
