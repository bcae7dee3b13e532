// Starting the product's utility commands from utilpick's program directory.
// Every value that goes into a command line is checked first: the commands are
// batch files that cmd runs, so a value could otherwise run other commands or
// arrive as several words.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

// The directory of utilpick's executable, without a final backslash except at
// a drive root ("C:\").
const std::string& program_directory();

// A value of a command line and what the user knows it as.
struct CommandValue {
  std::string_view what;  // "project name", "input file name", ...
  std::string_view value;
  bool required = false;  // an empty value is refused too
};

// Longest value accepted; longer ones are refused, never cut.
inline constexpr size_t kMaxCommandValue = 259;

// True when every value is non-empty where required and arrives as one word of
// the command line; else a box over the form on show names the first that is
// not, and the result is false.
bool command_values_allowed(std::initializer_list<CommandValue> values, std::string_view title);

// True when the command's file lies in the program directory: "name" as given,
// or, with find_by_extension, "name" with one of the extensions that cmd tries.
// Else a box names it.
bool command_file_present(std::string_view name, bool find_by_extension, std::string_view title);

// Starts the command line with WinExec and this show mode, not waiting; a start
// that fails gets a box. True when it started.
bool start_command(const std::string& command_line, UINT show, std::string_view title);

// program_directory() + "\" + name: at a drive root two backslashes stand in a
// row, which the system takes as one.
std::string program_file(std::string_view name);
