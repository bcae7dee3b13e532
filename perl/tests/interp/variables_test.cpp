// The read-only variables, getlogin, the ids and $!.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "ntlayer/win32.h"
#include "run_perl.h"

namespace {

using perltest::at_line;
using perltest::Outcome;
using perltest::Workspace;

// Gives the name that the scripts should show, asked from the same system call in the test
// process, with the text expected when that call fails. The tests thus hold for whatever user runs
// them.
std::string user_name() {
  char name[512];
  DWORD size = sizeof name;
  return GetUserNameA(name, &size) ? name : "<Unknown>";
}

TEST(ReadOnlyVariables, ShowTheSystemsNames) {
  Workspace ws;
  ws.write("names.pl", "print \"$LoginName|$NodeName|$FsType|\", getlogin, \"\\n\";\n");
  char node[512];
  DWORD node_size = sizeof node;
  ASSERT_TRUE(GetComputerNameA(node, &node_size));
  // The volume asked about is "/", so $FsType has to name the root's file system, whatever
  // directory the script runs in.
  char fs[80];
  ASSERT_TRUE(GetVolumeInformationA("/", nullptr, 0, nullptr, nullptr, nullptr, fs, sizeof fs));
  Outcome run = ws.perl("perl names.pl");
  EXPECT_EQ(run.out, user_name() + "|" + node + "|" + fs + "|" + user_name() + "\n") << run.err;
}

TEST(ReadOnlyVariables, AssignmentWarnsOnceAndChangesNothing) {
  Workspace ws;
  ws.write("set.pl", "$LoginName = 'x';\nprint \"$LoginName\\n\";\n");
  // The assignment is a warning without a script position, not a fatal error: the script goes on,
  // prints the real name and ends with 0.
  Outcome run = ws.perl("perl set.pl");
  EXPECT_EQ(run.out, user_name() + "\n");
  EXPECT_EQ(run.err, "Attempt to set read-only system variable\n");
  EXPECT_EQ(run.exit_code, 0);
}

// The required file is compiled while the script already runs, and the variable must have its
// value there too, inside a string in a subroutine.
TEST(ReadOnlyVariables, BoundInFilesTheScriptRequires) {
  Workspace ws;
  ws.write("lib/who.pl", "");
  mkdir(ws.path("lib").c_str(), 0755);
  ws.write("lib/who.pl", "sub who { \"user $LoginName\"; }\n1;\n");
  ws.write("main.pl", "require 'who.pl';\nprint &who(), \"\\n\";\n");
  EXPECT_EQ(ws.perl("perl -Ilib main.pl").out, "user " + user_name() + "\n");
}

TEST(Ids, ReadZeroAndOnlyTheirPartnersValueCanBeSet) {
  Workspace ws;
  // Setting an id to the 0 it already reads is accepted without a message.
  ws.write("ids.pl", "print \"$< $> $( $)\\n\";\n$< = 0; $> = 0; $( = 0; $) = 0;\nprint \"set\\n\";\n");
  EXPECT_EQ(ws.perl("perl ids.pl").out, "0 0 0 0\nset\n");
  const struct {
    const char* statement;
    const char* text;
  } refusals[] = {{"$< = 1;", "setruid() not implemented"},
                  {"$> = 1;", "seteuid() not implemented"},
                  {"$( = 1;", "setrgid() not implemented"},
                  {"$) = 1;", "setegid() not implemented"}};
  // Another value is fatal before the print. The exit code is 255 because no system error is
  // pending; compare the missing script, which ends with 2 from ENOENT.
  for (const auto& r : refusals) {
    ws.write("set.pl", std::string(r.statement) + " print \"not refused\\n\";\n");
    Outcome run = ws.perl("perl set.pl");
    EXPECT_EQ(run.err, at_line(r.text, "set.pl", 1)) << r.statement;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exit_code, 255);
  }
}

TEST(ErrorNumber, TextsOfTheRunTimeAndOfTheSystem) {
  Workspace ws;
  ws.write("errno.pl",
           "foreach $n (5, 10061, 99999, 0) { $! = $n; print $! + 0, \"=[$!]\\n\"; }\n"
           "open(F, 'no-such-file') || print \"open: $!\\n\";\n");
  char refused[512];
  // The expected text is fetched from the system and compared whole, including whatever line end
  // it carries. Inserts are ignored because no arguments are passed for them.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 10061, 0, refused,
                           sizeof refused, nullptr);
  ASSERT_GT(n, 2u);
  // $! keeps number and text together. 5 takes its text from the C run time and 10061 from the
  // system; 99999 is known to neither, and 0 gives an empty text. The failed open then sets 2, the
  // missing file.
  EXPECT_EQ(ws.perl("perl errno.pl").out, std::string("5=[") + std::strerror(5) + "]\n10061=[" + refused +
                                              "]\n99999=[Unknown Error]\n0=[]\nopen: " + std::strerror(2) + "\n");
}

}  // namespace
