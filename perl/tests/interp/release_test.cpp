// The release perl, cmd.exe, perlglob and reg as a user runs them: the
// banner through a pipe, the script's exit status, and no sanitizer anywhere.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <string>

#include "run_perl.h"

namespace {

// status is the exit code, or -1 if the command could not be started or did not end by a normal
// exit.
struct ShellRun {
  std::string text;  // standard output and standard error
  int status;
};

// The parentheses make 2>&1 cover the whole command, pipelines and lists included. The text goes
// to the host's shell as it is, so callers put single quotes around paths, and a path with a
// single quote in it would break the command.
ShellRun shell(const std::string& command) {
  ShellRun run{"", -1};
  FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.text.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// RELEASE_BIN must come from the build as a string literal naming the directory of the release
// programs.
const std::string kBin = RELEASE_BIN;

TEST(ReleasePerl, ShowsItsBannerThroughAPipe) {
  ShellRun run = shell("'" + kBin + "/perl' -v | cat");
  // rfind with position 0 can match at the very start alone, so this tests for a prefix.
  EXPECT_EQ(run.text.rfind("\nThis is perl, version 4.0\n", 0), 0u) << run.text;
  EXPECT_EQ(run.text.find("Sanitizer"), std::string::npos) << run.text;
  // The status of a pipeline is that of its last command, here cat, so perl's own status needs
  // this second run without the pipe.
  EXPECT_EQ(shell("'" + kBin + "/perl' -v >/dev/null; echo $?").text, "0\n");
}

TEST(ReleasePerl, EndsWithTheScriptsStatus) {
  // In the errno row the failed start leaves $! at 2, yet the expected status is 0: errno decides
  // the exit code for die, not for a script that simply ends.
  const struct {
    const char* what;
    const char* script;
    int code;
    const char* out;
    const char* err;
  } cases[] = {
      {"exit 0", "exit 0;\n", 0, "", ""},
      {"exit 3", "exit 3;\n", 3, "", ""},
      {"die after a program's exit code", "system('cmd.exe /c exit 4'); die \"failed\\n\";\n", 4, "", "failed\n"},
      {"die alone", "die \"no\\n\";\n", 255, "", "no\n"},
      {"errno after starts",
       "$! = 0; system('cmd.exe /c exit 0'); print $!+0, \"\\n\";\n"
       "print system('nosuch.exe', 'x'), ' ', $!+0, \"\\n\";\n",
       0, "0\n-256 2\n", ""},
      {"glob through perlglob", "print join(',', <*.pl>), \"\\n\";\n", 0, "s.pl\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    perltest::Workspace ws;
    ws.set_env("PERL_DESTRUCT_LEVEL", std::nullopt);  // as a user runs it
    ws.write("s.pl", c.script);
    perltest::Outcome run = ws.perl("perl s.pl");
    EXPECT_EQ(run.exit_code, c.code);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// The README's registry example: reg sets PRIVLIB, perl's @INC shows it.
TEST(ReleasePerl, RegSetsTheLibraryDirectories) {
  perltest::Workspace ws;
  // reg and perl are separate processes that meet in this registry path inside the workspace, so
  // both commands need the same setting.
  std::string env = "NTLAYER_REGISTRY='" + ws.path("registry") + "' ";
  ShellRun added = shell(env + "'" + kBin + "/reg' add 'HKLM\\SOFTWARE\\Norvane\\Perl\\4.036\\Parameters' /v PRIVLIB /t REG_SZ /d '" +
                         ws.path("lib") + "' /f");
  EXPECT_EQ(added.status, 0) << added.text;
  // PERLLIB is emptied for this one command, so directories from the caller's environment cannot
  // join the expected @INC of lib and ".".
  ShellRun inc = shell(env + "PERLLIB= '" + kBin + "/perl' -e 'print join(\"|\", @INC), \"\\n\"'");
  EXPECT_EQ(inc.text, ws.path("lib") + "|.\n");
  EXPECT_EQ(inc.status, 0);
}

}  // namespace
