// Starting the product's batch files: "cmd /c" with a batch file of the bin
// directory, in a new console whose window is hidden.
#pragma once
#include <windows.h>

#include <array>

inline constexpr std::size_t COMMAND_LINE_SIZE = 2048;
using CommandLine = std::array<char, COMMAND_LINE_SIZE>;

enum class ChildWait {
  ten_seconds,  // the front end leaves the started batch file to run on
  until_ended,  // dbfront's command-line mode: until the interpreter has ended
};

// Forms "cmd /c <bin dir>\<batch name>" in command_line and starts it. When the
// start fails the system's text for the error is shown with caption 520 and 0
// is given; otherwise waits as asked and gives 1. The process and thread
// handles are left to the process exit.
int start_batch_file(const char* batch_name, CommandLine& command_line,
                     PROCESS_INFORMATION& process_info, ChildWait wait);

// Shows the system's text for an error code as an error box with the caption.
void show_system_error(DWORD code, unsigned caption_id);
