// perl's start-up: the argument words, @INC, -v, -e, -S, the script-open
// failure, $] and $$.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>

#include "run_perl.h"

namespace {

using perltest::Outcome;
using perltest::Workspace;

constexpr const char* kParametersKey = "SOFTWARE\\Norvane\\Perl\\4.036\\Parameters";
// The brackets show where each word begins and ends, so a wrong split or a kept blank can be seen.
constexpr const char* kPrintArgs = "foreach $a (@ARGV) { print \"[$a]\"; } print \"\\n\";\n";
constexpr const char* kPrintInc = "print join('|', @INC), \"\\n\";\n";

TEST(Arguments, WordsFromTheCommandLine) {
  Workspace ws;
  ws.write("args.pl", kPrintArgs);
  // The one file that *.c can match.
  ws.write("only.c", "");
  const struct {
    const char* line;
    // Quotes of either kind group words at the start of a word; inside a word they are ordinary
    // characters, though the blank between them does not split. A backslash stays, and a lone
    // quote at the end is a word. A line break within quotes arrives as a backslash and an n.
    // Wildcards expand bare and in double quotes but not in single quotes, and a pattern without a
    // match stays as typed.
    const char* words;
  } cases[] = {
      {"perl args.pl \"a b\" 'c d'", "[a b][c d]\n"},
      {"perl args.pl a\"b c\"d \\\"x\\\" \"", "[a\"b c\"d][\\\"x\\\"][\"]\n"},
      {"perl args.pl \"two\nlines\"  \t ", "[two\\nlines]\n"},
      {"perl args.pl *.c '*.c' \"*.c\" *.xyz", "[only.c][*.c][only.c][*.xyz]\n"},
      {"perl args.pl", "\n"},
  };
  for (const auto& c : cases) {
    Outcome run = ws.perl(c.line);
    EXPECT_EQ(run.out, c.words) << c.line;
    EXPECT_EQ(run.exit_code, 0) << run.err;
  }
  // the hand-over of the exact command line does not reach the script's children
  ws.write("env.pl", "print defined($ENV{'NTLAYER_COMMAND_LINE'}) ? \"passed on\\n\" : \"removed\\n\";\n");
  EXPECT_EQ(ws.perl("perl env.pl").out, "removed\n");
  Outcome dots = ws.perl("perl args.pl .*");
  EXPECT_NE(dots.out.find("[.]"), std::string::npos) << dots.out;
  EXPECT_NE(dots.out.find("[..]"), std::string::npos) << dots.out;
}

TEST(LibraryPath, InstallParametersEnvironmentAndSwitches) {
  Workspace ws;
  ws.write("inc.pl", kPrintInc);
  EXPECT_EQ(ws.perl("perl inc.pl").out, "C:\\progroot\\nvr\\perl\\lib|.\n");  // the key is absent

  // The length is given because a plain C string would end before the NUL: 5 characters and the
  // NUL make 6. A value of this type is not used, so the built-in directory stays.
  ws.set_machine_value(kParametersKey, "PRIVLIB", 2, std::string("%LIB%\0", 6));  // REG_EXPAND_SZ
  EXPECT_EQ(ws.perl("perl inc.pl").out, "C:\\progroot\\nvr\\perl\\lib|.\n");

  // 7 + 2 + 7 characters and the NUL make 17. The empty entry between the two semicolons is
  // dropped.
  ws.set_machine_value(kParametersKey, "PRIVLIB", 1, std::string("d:\\lib1;;d:\\lib2\0", 17));
  EXPECT_EQ(ws.perl("perl inc.pl").out, "d:\\lib1|d:\\lib2|.\n");

  ws.set_env("PERLLIB", ";p1;;p2;");
  // The order is the switches, attached or as a separate word, then PERLLIB, then the registry's
  // directories, and the current directory last.
  EXPECT_EQ(ws.perl("perl -Ia -I b inc.pl").out, "a|b|p1|p2|d:\\lib1|d:\\lib2|.\n");
}

TEST(Version, DashVShowsThisSystemsVersion) {
  Workspace ws;
  Outcome run = ws.perl("perl -v");
  const std::string start =
      "\nThis is perl, version 4.0\n\nperl for NT $$Revision: 4.0.1.8\nPatch level: 36\n\nThe interpreter core is Perl 5";
  EXPECT_EQ(run.out.substr(0, start.size()), start);
  EXPECT_EQ(run.exit_code, 0);
  // -v is a switch only before the script name
  ws.write("args.pl", kPrintArgs);
  EXPECT_EQ(ws.perl("perl args.pl -v").out, "[-v]\n");
}

TEST(Version, DollarBracketIsTheRevisionTextAnd4036) {
  Workspace ws;
  ws.write("v.pl", "print \"[$]]\\n\"; print $] + 0, \"\\n\"; print \"new enough\\n\" if $] >= 4.036;\n");
  // $] has two values: as a string the whole version text, line breaks included, and as a number
  // 4.036, which that text would not convert to.
  EXPECT_EQ(ws.perl("perl v.pl").out, "[perl for NT $$Revision: 4.0.1.8\nPatch level: 36\n]\n4.036\nnew enough\n");
}

TEST(DashE, LinesRunFromATemporaryFileThatIsGoneBeforeTheScriptRuns) {
  Workspace ws;
  Outcome run = ws.perl("perl -e \"print 'a';\" -e \"print qq(b\\n);\"");
  EXPECT_EQ(run.out, "ab\n") << run.err;
  // $0 names the temporary file and -e inside the parentheses is perl's file test, so the script
  // itself reports whether its file still exists.
  run = ws.perl("perl -e \"print $0, ' ', (-e $0 ? 'there' : 'gone'), qq(\\n)\" x");
  EXPECT_EQ(run.out.substr(0, ws.path("tmp/pl").size()), ws.path("tmp/pl")) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - 5), "gone\n");
  // Six more characters complete the file's name, and " gone" with the line break is another six.
  EXPECT_EQ(run.out.size(), ws.path("tmp/pl").size() + 6 + 6);

  // a script that does not compile: its file is removed all the same
  run = ws.perl("perl -e \"print 'unclosed;\"");
  EXPECT_NE(run.exit_code, 0);
  // TMP points at this directory, so a file left behind would be found here.
  DIR* tmp = opendir(ws.path("tmp").c_str());
  int entries = 0;
  while (dirent* e = readdir(tmp)) entries += e->d_name[0] != '.';
  closedir(tmp);
  EXPECT_EQ(entries, 0);
}

TEST(DashE, TemporaryFileFailures) {
  Workspace ws;
  // TEMP is removed by the workspace, so no other variable offers a directory that exists.
  ws.set_env("TMP", ws.path("missing"));
  Outcome run = ws.perl("perl -e 1");
  EXPECT_EQ(run.err, "Cannot open temporary file.\n");
  EXPECT_EQ(run.exit_code, 2);  // errno ENOENT
  // TMP is still missing here, so this message also shows that the absent code is noticed before a
  // temporary file is opened.
  EXPECT_EQ(ws.perl("perl -e").err, "No code specified for -e.\n");
}

TEST(DashS, SearchesThePathSplitAtSemicolons) {
  Workspace ws;
  ws.write("found.pl", "print \"ran $0\\n\";\n");
  // The first directory does not exist and must be passed over. The script also lies in the
  // current directory, so it is the full path in $0 that proves it came from PATH.
  ws.set_env("PATH", ws.path("none") + ";" + ws.dir());
  EXPECT_EQ(ws.perl("perl -S found.pl").out, "ran " + ws.path("found.pl") + "\n");
  Outcome run = ws.perl("perl -S nowhere.pl");
  EXPECT_EQ(run.err, "Can't execute nowhere.pl.\n");
  EXPECT_NE(run.exit_code, 0);
}

TEST(Script, AnUnopenableScriptIsFatal) {
  Workspace ws;
  Outcome run = ws.perl("perl nofile.pl");
  EXPECT_EQ(run.err, "Can't open perl script \"nofile.pl\": No such file or directory\n");
  EXPECT_EQ(run.exit_code, 2);  // errno ENOENT, by the rule of an uncaught fatal error
}

TEST(Script, ProcessIdIsTheSystems) {
  Workspace ws;
  ws.write("pid.pl", "print \"$$\\n\";\n");
  Outcome run = ws.perl("perl pid.pl");
  // The id that posix_spawn gave must be the one the script sees.
  EXPECT_EQ(run.out, std::to_string(run.pid) + "\n");
}

TEST(Script, ReadsStandardInputWithoutAName) {
  Workspace ws;
  // With no script name the program text itself is read from standard input.
  EXPECT_EQ(ws.perl("perl", "print \"from stdin\\n\";\n").out, "from stdin\n");
}

}  // namespace
