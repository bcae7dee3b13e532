// The batch file that starts the graphics-only application: PIDg.bat or
// PFDg.bat, the driver call (common/piddrv_call.h) in its GRAPHICS mode, with a
// graphics project's seven settings around it. Portable: the text, not its
// writing.
#pragma once
#include <string>
#include <string_view>

#include "common/param_table.h"

// The variables that lines 1 to 7 of a graphics project file set.
inline constexpr const char* GPR_VARIABLES[] = {"GEN_RDB",   "PID_RDB", "PID_FORMS", "PID_MENUS",
                                                "PFD_RDB",   "PFD_FORMS", "PFD_MENUS"};
inline constexpr int GPR_SET_LINES = 7;

// The batch file's text, each line ended by CR LF: the command alone, or, with
// a graphics project's lines, "setlocal", the seven set lines, the command and
// "endlocal".
std::string graphics_batch_text(std::string_view command, const GprTable* project_lines);

// "<task>g.bat", the batch file's name.
std::string graphics_batch_name(std::string_view task_code);

// The task of a design file named on the command line: "PFD" for a .pfd file
// (letter case aside), "PID" for any other.
const char* command_line_task(std::string_view design_file);
