// The command interpreter's own commands: echo, dir (bare names, as dir /b
// gives them), type, exit and rem.
#pragma once
#include "command_line.h"

namespace cmd {

// Thrown by exit: /b ends only the batch file that runs it.
struct ExitRequest {
  int code;
  bool batch_only;
};

// Runs the stage when its command is a built-in: true, with the exit code.
bool run_builtin(const Stage& stage, int* code);

}  // namespace cmd
