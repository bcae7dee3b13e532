// Scripts that start programs: system in both forms and $?, backticks, exec
// and &Spawn, on the host perl with the stand-in cmd.exe as COMSPEC.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "run_perl.h"

namespace {

using perltest::at_line;
using perltest::Outcome;
using perltest::Workspace;

// A file that is missing or cannot be opened reads as an empty string, not as an error. await_file
// relies on this while the child has yet to create its file.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a child that runs on by itself has written, once it is all there.
std::string await_file(const std::string& path, const std::string& expected) {
  // Polls up to 500 times with 20 ms between reads, about ten seconds at the longest. On a timeout
  // the last content is returned as it is, so the caller's comparison shows how far the child
  // came.
  for (int i = 0; i < 500 && slurp(path) != expected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return slurp(path);
}

TEST(System, StatusAndChildErrorOfEachForm) {
  Workspace ws;
  // The list form is expected to join its words with single spaces and no quotes, which is why 'a
  // b' reaches the program as two arguments.
  ws.write("system.pl", R"(
$r = system('argecho.exe a|b'); print "r=$r\n";
$r = system('argecho.exe', 'a b'); print "r=$r\n";
$r = system('exit 3'); print "r=$r ?=$?\n";
$r = system('argecho.exe --exit 255'); print "r=$r ?=$?\n";
$r = system('exit 256'); print "r=$r ?=$?\n";
$r = system('nosuch.exe', 'x'); print "r=$r ?=$? !=$!\n";
)");
  Outcome run = ws.perl("perl system.pl");
  // The return value and $? hold the exit code times 256: 3 gives 768 and 255 gives 65280. A
  // failed start returns -256, whose low 16 bits are also 65280, so $? alone cannot tell it from
  // exit code 255; the return value can.
  EXPECT_EQ(run.out,
            "line=argecho.exe a|b\narg=a|b\nr=0\n"  // a bar is no reason for a shell
            "line=argecho.exe a b\narg=a\narg=b\nr=0\n"
            "r=768 ?=768\n"
            "r=65280 ?=65280\n"
            "r=0 ?=0\n"  // the host keeps 8 bits of an exit code: 256 arrives as 0
            "r=-256 ?=65280 !=No such file or directory\n");
  EXPECT_EQ(run.err, "");
}

// A start that worked leaves $! as the script had it, so that the status of
// "system(...) && die" is the program's; a start that failed sets it.
TEST(System, ASuccessfulStartLeavesErrnoAlone) {
  Workspace ws;
  // $! is cleared before each successful start, so a number other than 0 in the output comes from
  // that start alone. The last line leaves it uncleared and expects 2, the number of "No such file
  // or directory".
  ws.write("errno.pl", R"(
$! = 0; system('argecho.exe --exit 0'); print "system ", $!+0, "\n";
$! = 0; system("$ARGV[0]/argecho.exe --exit 0"); print "with its path ", $!+0, "\n";
$! = 0; system('exit 0'); print "through cmd.exe ", $!+0, "\n";
$! = 0; system('argecho.exe', '--exit', '0'); print "list ", $!+0, "\n";
$! = 0; $x = `argecho.exe`; print "backticks ", $!+0, "\n";
$! = 0; open(F, 'argecho.exe|'); print "pipe ", $!+0, "\n"; @l = <F>; close(F);
$! = 0; &Spawn('argecho.exe --exit 0', $pid); print "Spawn ", $!+0, "\n";
$r = system('nosuch.exe', 'x'); print "failed $r ", $!+0, "\n";
)");
  Outcome run = ws.perl("perl errno.pl " + perltest::program_dir());
  EXPECT_EQ(run.out,
            "system 0\nwith its path 0\nthrough cmd.exe 0\nlist 0\nbackticks 0\npipe 0\nSpawn 0\n"
            "failed -256 2\n");
  EXPECT_EQ(run.err, "");

  // die exits with $! if it is not zero, then with $? shifted right by 8, then with 255. Here $?
  // is 4 * 256 = 1024, so the status is 4, but just as long as the successful start left no errno
  // behind.
  ws.write("die.pl", "system('argecho.exe --exit 4'); die \"failed\\n\";\n");
  run = ws.perl("perl die.pl");
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_EQ(run.err, "failed\n");
}

TEST(System, ARedirectionGoesThroughTheComspecShell) {
  Workspace ws;
  ws.write("redirect.pl", "print system('argecho.exe x > out.txt'), \"\\n\";\n");
  EXPECT_EQ(ws.perl("perl redirect.pl").out, "0\n");
  // Perl's own output was the bare "0", so the program's lines must have gone to the file.
  EXPECT_NE(slurp(ws.path("out.txt")).find("arg=x\n"), std::string::npos);

  // With COMSPEC naming a file that was never made, the command that needs a shell fails with
  // -256, while the plain one still runs. That shows that plain commands do not depend on COMSPEC.
  ws.set_env("COMSPEC", ws.path("no-shell.exe"));
  ws.write("noshell.pl",
           "print system('argecho.exe x > out2.txt'), \"\\n\";\n"
           "print system('argecho.exe y'), \"\\n\";\n");
  EXPECT_EQ(ws.perl("perl noshell.pl").out, "-256\nline=argecho.exe y\narg=y\n0\n");
}

// Unlike system, backticks leave the exit code in $? unshifted: exit 4 reads as 4, not 1024. A
// script that shifts $? by 8 after backticks would therefore get 0.
TEST(Backticks, ChildErrorIsTheExitCodeItself) {
  Workspace ws;
  ws.write("a.c", "");
  ws.write("b.c", "");
  ws.write("bt.pl", R"(
$out = `dir *.c`; print "[$out] ?=$?\n";
@lines = `dir *.c`; print scalar(@lines), " ?=$?\n";
$out = `dir *.xyz`; print "[$out] ?=$?\n";
$out = `nosuchprog q`; print "[$out] ?=$?\n";
$out = `argecho.exe --exit 4`; print "[$out] ?=$?\n";
)");
  Outcome run = ws.perl("perl bt.pl");
  EXPECT_EQ(run.out,
            "[a.c\nb.c\n] ?=0\n"  // dir is no program: cmd.exe runs it
            "2 ?=0\n"
            "[] ?=1\n"
            "[] ?=1\n"  // cmd.exe says there is no such command
            "[] ?=4\n");
  // The messages of the shell go to perl's own standard error and are not captured, which is why
  // the brackets above are empty for the failed commands.
  EXPECT_EQ(run.err, "File Not Found\n'nosuchprog' is not a command, program or batch file.\n");
}

TEST(Exec, ReplacesTheProcessByTheProgram) {
  Workspace ws;
  // The print after exec would add a line to the output if exec ever returned, and the exact
  // comparison would then fail.
  ws.write("list.pl", "exec('argecho.exe', 'a b');\nprint \"not reached\\n\";\n");
  EXPECT_EQ(ws.perl("perl list.pl").out, "line=argecho.exe a b\narg=a\narg=b\n");
  // The doubled space and the trailing newline are gone from the line the program sees, so the
  // string is cut into words before the start. A newline at the end is no reason for a shell,
  // while one in the middle is, as the next test shows.
  ws.write("string.pl", "exec(\"argecho.exe  one\\n\");\nprint \"not reached\\n\";\n");
  EXPECT_EQ(ws.perl("perl string.pl").out, "line=argecho.exe one\narg=one\n");
}

TEST(Exec, WhatWouldNeedAShellFails) {
  Workspace ws;
  // The execute bit is set but the content is no program, so the file is found and the host still
  // cannot run it.
  ws.write("notexe.exe", "no program\n");
  chmod(ws.path("notexe.exe").c_str(), 0755);
  ws.write("refused.pl", R"($r = exec('argecho.exe x | y'); print "[$r] $!\n";
$r = exec("FOO=1 argecho.exe"); print "[$r] $!\n";
$r = exec("argecho.exe\nx"); print "[$r] $!\n";
$r = exec('notexe.exe'); print "[$r] $!\n";
$r = exec('nosuch.exe', 'x'); print "[$r] $!\n";
)");
  Outcome run = ws.perl("perl -w refused.pl");
  std::string failed;
  for (int i = 0; i < 5; ++i) failed += "[0] No such file or directory\n";
  EXPECT_EQ(run.out, failed);
  // The bar, the leading assignment, the inner newline and the file that is no program all end in
  // an attempt at a shell, so the message names /bin/sh. The list form has no such fallback and
  // names the program itself.
  const std::string shell = "Can't exec \"/bin/sh\": No such file or directory";
  EXPECT_EQ(run.err, at_line(shell, "refused.pl", 1) + at_line(shell, "refused.pl", 2) +
                         at_line(shell, "refused.pl", 3) + at_line(shell, "refused.pl", 4) +
                         at_line("Can't exec \"nosuch.exe\": No such file or directory", "refused.pl", 5));
}

TEST(Spawn, StartsWithoutWaiting) {
  Workspace ws;
  // A failed start yields an empty string and sets the second argument to -1. In list context that
  // is still one value, so scalar(@r) is 1 and not 0. Both one and three arguments bring the usage
  // text; the last call stands outside eval and so ends the script.
  ws.write("spawn.pl", R"(
$r = &Spawn('argecho.exe --exit 0', $pid); print "r=$r pid=", ($pid > 0 ? "a handle" : $pid), "\n";
$r = &Spawn('dir', $pid); print "r=[$r] pid=$pid !=$!\n";
$r = &Spawn('  ', $pid); print "r=[$r] pid=$pid !=$!\n";
eval { &Spawn('argecho.exe') }; print "eval: $@";
@r = &Spawn('dir', $pid); print scalar(@r), "\n";
&Spawn('argecho.exe', $pid, 0);
)");
  Outcome run = ws.perl("perl spawn.pl");
  EXPECT_EQ(run.out,
            "r=1 pid=a handle\n"
            "r=[] pid=-1 !=No such file or directory\n"  // a built-in of cmd.exe: Spawn uses no shell
            "r=[] pid=-1 !=Invalid argument\n"
            "eval: usage: &Spawn ($cmd, $pid [,inhandle, outhandle, errhandle])\n"
            "1\n");
  EXPECT_EQ(run.err, "usage: &Spawn ($cmd, $pid [,inhandle, outhandle, errhandle])\n");
  EXPECT_EQ(run.exit_code, 2);  // errno ENOENT, left by the failed start of dir
}

TEST(Spawn, HandlesAreDescriptorNumbersOrFilehandleNames) {
  Workspace ws;
  // The kind of the value decides, not its look: $fd is a number and is taken as a descriptor,
  // while the string "5" is taken as the filehandle of that name. An unknown name fails with pid
  // -1 before anything starts, and the script goes on.
  ws.write("handles.pl", R"(
open(OUT, ">by-number.txt"); open("5", ">by-name.txt"); $fd = fileno(OUT);
$r = &Spawn('argecho.exe one', $p1, 'STDIN', $fd, 'STDERR'); print "number r=$r\n";
$r = &Spawn('argecho.exe two', $p2, 'STDIN', "5", 'STDERR'); print "name r=$r\n";
$r = &Spawn('argecho.exe three', $p3, 'STDIN', 'NOSUCH', 'STDERR'); print "unknown r=[$r] pid=$p3 !=$!\n";
print "still here\n";
)");
  Outcome run = ws.perl("perl handles.pl");
  EXPECT_EQ(run.out, "number r=1\nname r=1\nunknown r=[] pid=-1 !=Bad file descriptor\nstill here\n");
  // Spawn does not wait, so perl may have ended before the children have written; hence the
  // polling instead of a single read.
  EXPECT_EQ(await_file(ws.path("by-number.txt"), "line=argecho.exe one\narg=one\n"), "line=argecho.exe one\narg=one\n");
  EXPECT_EQ(await_file(ws.path("by-name.txt"), "line=argecho.exe two\narg=two\n"), "line=argecho.exe two\narg=two\n");
}

TEST(System, NothingStartsForAnEmptyCommand) {
  Workspace ws;
  // Blank commands count as empty in each form. The two values of $? differ: system leaves 65280,
  // the low 16 bits of -256, while backticks leave 65535, the low 16 bits of -1.
  ws.write("empty.pl", R"(
$r = system(); print "list r=$r !=$!\n";
$r = system(''); print "empty r=$r ?=$? !=$!\n";
$r = system(" \t"); print "blank r=$r\n";
$x = `  `; print "backticks [$x] ?=$?\n";
print open(F, "|") ? "opened\n" : "open: $!\n";
print open(F, "   |") ? "opened\n" : "open: $!\n";
)");
  Outcome run = ws.perl("perl empty.pl");
  EXPECT_EQ(run.out,
            "list r=-256 !=Invalid argument\n"
            "empty r=-256 ?=65280 !=Invalid argument\n"
            "blank r=-256\n"
            "backticks [] ?=65535\n"
            "open: Invalid argument\n"
            "open: Invalid argument\n");
  EXPECT_EQ(run.err, "");
}

TEST(Preprocessing, TheDashPSwitchIsNotServed) {
  Workspace ws;
  ws.write("p.pl", "print 1;\n");
  EXPECT_NE(ws.perl("perl -P p.pl").err.find("Unrecognized switch: -P"), std::string::npos);
}

}  // namespace
