// The interpreter's command-line switches as this build takes them: -e, -I, -S
// and -v are handled here (the -e lines go to a temporary script, -I joins
// @INC in our order, -S searches PATH our way, -v shows our version); every
// other switch goes on to the interpreter core unchanged.
#pragma once
#include <string>
#include <vector>

struct StartupPlan {
  std::vector<std::string> core_switches;  // for the core, in their order
  std::vector<std::string> e_lines;
  std::vector<std::string> include_dirs;
  bool search_path = false;   // -S
  bool show_version = false;  // -v
  bool has_script = false;    // a script name was given (otherwise -e, or standard input)
  std::string script;
  std::vector<std::string> script_args;
  std::string error;  // a start-up error, without its line end
};

StartupPlan plan_startup(int argc, char** argv);
