// Carrying out commands: pipelines, redirections, programs and batch files.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace cmd {

// Runs a command text whose variables are already expanded: the exit code of
// the last pipeline that ran.
int run_command(std::string_view text);

// Runs a batch file line by line; `args` holds %0 (its name) and its
// arguments. Its exit code is that of its last command or of exit /b.
int run_batch(const std::string& path, const std::vector<std::string>& args);

// The program file for a command name: the current directory, then each
// directory of PATH (';' separates them); a name without an extension is
// tried with each extension of PATHEXT (.COM;.EXE;.BAT;.CMD without it), as
// written and in small letters. Empty when there is none.
std::string find_command(const std::string& name);

}  // namespace cmd
