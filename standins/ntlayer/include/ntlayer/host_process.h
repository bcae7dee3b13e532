// Starting host programs the way Windows starts programs, for the stand-in's
// run-time calls and for the stand-in programs (cmd.exe): a program gets one
// command line as text. A child of ours reads that exact text back through
// GetCommandLineA (the hand-over of src/cmdline.cpp); any other host program
// gets the words into which the run time splits it (crt_argument_words).
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace ntlayer {

// The words a Windows program's run time makes of its command line: blanks
// and tabs separate words outside double quotes; 2n backslashes before a
// double quote give n backslashes and the quote opens or closes a quoted
// stretch, 2n+1 give n backslashes and a literal quote; other backslashes are
// ordinary.
std::vector<std::string> crt_argument_words(std::string_view command_line);

// True when the path names a batch file (.bat or .cmd, any letter case).
bool is_batch_file(std::string_view path);

// Starts the program at `path` with that command line and the current
// environment and descriptors; a batch file runs in the command interpreter.
// The child's process id, or -1 with errno.
pid_t start_program(const std::string& path, const std::string& command_line);
// The same in place of the calling process; returns -1 with errno on failure.
int exec_program(const std::string& path, const std::string& command_line);
// Waits for a child; its exit code (128 + the signal for one that a signal
// ended) goes to *exit_code. 0, or the errno of the failed wait.
int wait_program(pid_t pid, int* exit_code);

}  // namespace ntlayer
