// Scripts with pipes: open with a bar, close and $?, the re-open warning,
// glob through perlglob, the table of 256 pipes, and no descriptor left
// behind by 10,000 backticks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "run_perl.h"

namespace {

using perltest::Outcome;
using perltest::Workspace;

TEST(PipeOpen, WriteAndReadPipesAndTheirClose) {
  Workspace ws;
  ws.write("pipes.pl", R"(
open(F, '|sort.exe') || die "open: $!"; print F "b\n"; print F "a\n"; $c = close(F); print "close=$c ?=$?\n";
open(G, 'argecho.exe x y |') || die "open: $!"; @l = <G>; $c = close(G); print @l, "close=$c ?=$?\n";
open(H, "argecho.exe --exit 3|"); $c = close(H); print "close=[$c] ?=$?\n";
open(I, "nosuch.exe|"); @l = <I>; $c = close(I); print scalar(@l), " close=[$c] ?=$?\n";
open(J, "-|", "argecho.exe three") || die; print <J>; close(J);
open(K, "|-", "sort.exe") || die; print K "d\nc\n"; close(K);
eval { open(L, "-|", "argecho.exe", "x") }; print $@;
)");
  Outcome run = ws.perl("perl pipes.pl");
  EXPECT_EQ(run.out,
            "a\nb\nclose=1 ?=0\n"  // sort saw the end of its input
            "line=argecho.exe x y\narg=x\narg=y\nclose=1 ?=0\n"
            "close=[] ?=3\n"
            "0 close=[] ?=1\n"  // cmd.exe ran it and found nothing
            "line=argecho.exe three\narg=three\n"
            "c\nd\n"
            "List form of piped open not implemented at pipes.pl line 8.\n");
  EXPECT_EQ(run.err, "'nosuch.exe' is not a command, program or batch file.\n");
}

TEST(PipeOpen, AQuotedProgramPathGoesThroughTheShell) {
  Workspace ws;
  mkdir(ws.path("my tools").c_str(), 0755);
  symlink((perltest::program_dir() + "/argecho.exe").c_str(), ws.path("my tools/argecho.exe").c_str());
  ws.write("quoted.pl", "open(F, '\"' . $ARGV[0] . '/argecho.exe\" q|') || die; print <F>; close(F); print \"?=$?\\n\";\n");
  Outcome run = ws.perl("perl quoted.pl \"" + ws.path("my tools") + "\"");
  EXPECT_NE(run.out.find("arg=q\n?=0\n"), std::string::npos) << run.out << run.err;
}

// The core's own open of an ARGV name ending in a bar starts the command as
// every pipe does, with no Unix shell (whose echo would show "sh" for $0).
TEST(PipeOpen, TheMagicArgvOpenGoesThroughThePort) {
  Workspace ws;
  ws.write("argv.pl", "@ARGV = ('echo $0 |', 'argecho.exe x |'); while (<>) { print \"$ARGV: $_\"; }\n");
  Outcome run = ws.perl("perl argv.pl");
  EXPECT_EQ(run.out, "echo $0 |: $0\nargecho.exe x |: line=argecho.exe x\nargecho.exe x |: arg=x\n");
  EXPECT_EQ(run.err, "");
  run = ws.perl("perl -ne print \"argecho.exe y |\"");
  EXPECT_EQ(run.out, "line=argecho.exe y\narg=y\n");
  EXPECT_EQ(run.err, "");
}

// With a standard descriptor closed the pipe could land on it; the child still
// gets the pipe as its standard input or output.
TEST(PipeOpen, PipesAfterAStandardHandleIsClosed) {
  Workspace ws;
  ws.write("closed.pl", R"(
close(STDIN); open(F, "|sort.exe > sorted.txt") || die "open: $!"; print F "b\na\n"; $c = close(F);
print "close=$c ?=$?\n";
close(STDOUT); open(G, "argecho.exe z|") || die "open: $!"; @l = <G>; $c = close(G);
open(STDOUT, ">seen.txt") || die; print @l, "close=$c\n";
)");
  Outcome run = ws.perl("perl closed.pl");
  EXPECT_EQ(run.out, "close=1 ?=0\n");
  EXPECT_EQ(run.err, "");
  std::ifstream sorted(ws.path("sorted.txt")), seen(ws.path("seen.txt"));
  std::stringstream sorted_text, seen_text;
  sorted_text << sorted.rdbuf();
  seen_text << seen.rdbuf();
  EXPECT_EQ(sorted_text.str(), "a\nb\n");
  EXPECT_EQ(seen_text.str(), "line=argecho.exe z\narg=z\nclose=1\n");
}

TEST(PipeOpen, AReopenedPipeIsClosedFirst) {
  Workspace ws;
  // With SIGCHLD ignored the host reaps the children itself, so that the
  // pipe's own wait fails as for a handle that is no child.
  ws.write("reopen.pl", R"(
open(F, "argecho.exe one|"); open(F, "argecho.exe two|"); print <F>; close(F);
$SIG{'CHLD'} = 'IGNORE'; $? = 1234;
open(G, "argecho.exe three|"); open(G, "argecho.exe four|"); print "?=$?\n"; print <G>;
$c = close(G); print "close=[$c] ?=$?\n";
)");
  Outcome run = ws.perl("perl reopen.pl");
  EXPECT_EQ(run.out, "line=argecho.exe two\narg=two\n?=1234\nline=argecho.exe four\narg=four\nclose=[] ?=65535\n");
  EXPECT_TRUE(std::regex_match(run.err, std::regex("mypclose: nosuch child as pid [0-9a-f]+\n"
                                                   "Warning: unable to close filehandle G properly.\n"
                                                   "mypclose: nosuch child as pid [0-9a-f]+\n")))
      << run.err;
}

TEST(Glob, NamesFromPerlglob) {
  Workspace ws;
  for (const char* name : {"b.c", "a.c", "x[1].c"}) ws.write(name, "");
  mkdir(ws.path("sub").c_str(), 0755);
  ws.write("sub/s.c", "");
  ws.write("glob.pl", R"(
@g = <*.c>; print join(",", @g), "\n";
@g = <*.zz>; print scalar(@g), "\n";
@g = glob("plain"); print "@g\n";
@g = <x[1].c y[1].c>; print "@g\n";
while ($n = <*.c>) { print "next $n\n"; }
@g = glob("sub/*.c"); print "@g\n";
$/ = "c"; @g = <sub/*>; print "@g\n";
)");
  Outcome run = ws.perl("perl glob.pl");
  EXPECT_EQ(run.out,
            "a.c,b.c,x[1].c\n"
            "0\n"  // the unmatched pattern that perlglob echoes is skipped
            "plain\n"
            "x[1].c\n"  // kept: it names a file; y[1].c does not
            "next a.c\nnext b.c\nnext x[1].c\n"
            "sub/s.c\n"
            "sub/s.c\n");
  EXPECT_EQ(run.err, "");
}

TEST(Glob, WithoutPerlglobYieldsNoNames) {
  Workspace ws;
  ws.write("a.c", "");
  mkdir(ws.path("shell-only").c_str(), 0755);
  symlink((perltest::program_dir() + "/cmd.exe").c_str(), ws.path("shell-only/cmd.exe").c_str());
  ws.set_env("PATH", ws.path("shell-only"));
  ws.write("glob.pl", "@g = <*.c>; print scalar(@g), \"\\n\";\n");
  Outcome run = ws.perl("perl glob.pl");
  EXPECT_EQ(run.out, "0\n");
  EXPECT_EQ(run.err, "'perlglob' is not a command, program or batch file.\n");
}

TEST(PipeOpen, The257thPipeFailsWhile256AreOpen) {
  Workspace ws;
  ws.write("many.pl", R"(
for ($i = 0; $i < 256; $i++) { open("P$i", "true.exe|") || die "open $i: $!\n"; }
print open(EXTRA, "true.exe|") ? "257th opened\n" : "257th: $!\n";
close(P0);
print open(EXTRA, "true.exe|") ? "again\n" : "still: $!\n";
)");
  Outcome run = ws.perl("perl many.pl");
  EXPECT_EQ(run.out, "257th: Too many open files\nagain\n");
  EXPECT_EQ(run.err, "");
}

TEST(Backticks, TenThousandLeaveNoDescriptorOpen) {
  Workspace ws;
  ws.write("leak.pl", R"(
sub fds { local($n) = 0; for ($i = 0; $i < 1024; $i++) { $n++ if -e "/proc/self/fd/$i"; } $n; }
$before = &fds;
for ($k = 0; $k < 10000; $k++) { $x = `true.exe`; die "?=$? at $k\n" if $?; }
for ($k = 0; $k < 20; $k++) { $x = `exit 0`; die "?=$? at shell $k\n" if $?; }
$after = &fds;
print "$before $after\n";
)");
  Outcome run = ws.perl("perl leak.pl");
  ASSERT_EQ(run.err, "");
  std::smatch counts;
  ASSERT_TRUE(std::regex_match(run.out, counts, std::regex("([0-9]+) ([0-9]+)\n"))) << run.out;
  EXPECT_EQ(counts[1], counts[2]);
}

}  // namespace
