// cmd.exe for the host build: the command interpreter that perl's pipes,
// backticks and system strings start, and that runs batch files.
//
//   cmd.exe [switches] /c <command>
//
// Carries out one command line: %VARIABLE% expansion, words in double quotes,
// pipes (|), command separators (&, &&, ||), redirections (<, >, >>, 2>, 2>&1),
// the built-ins echo, dir (bare names), type, exit [/b] [N] and rem, programs
// found on PATH by the extensions of PATHEXT, and batch files line by line
// (%0 to %9, %*, @, rem and labels). A command that names nothing is reported
// on standard error with exit code 1. The exit code is the last command's.
#include <cstdio>
#include <string>

#include "builtins.h"
#include "command_line.h"
#include "ntlayer/win32.h"
#include "runner.h"

namespace {

// The text after the "/c" switch (and the blanks after it); false without one.
bool command_text(const std::string& line, std::string* command) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    bool quoted = false;
    for (; i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')); ++i) {
      if (line[i] == '"') quoted = !quoted;
    }
    std::string word = line.substr(start, i - start);
    if (word == "/c" || word == "/C") {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      *command = line.substr(i);
      return true;
    }
  }
  return false;
}

}  // namespace

int main() {
  std::string command;
  if (!command_text(GetCommandLineA(), &command)) {
    std::fputs("cmd: only \"cmd /c <command>\" is served here\n", stderr);
    return 1;
  }
  command = cmd::command_after_switch(command, [](const std::string& name) { return !cmd::find_command(name).empty(); });
  int code = 0;
  try {
    code = cmd::run_command(cmd::expand_variables(command));
  } catch (const cmd::ExitRequest& exit) {
    code = exit.code;
  }
  std::fflush(stdout);
  return code;
}
