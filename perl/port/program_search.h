// The path-searching start of programs: the run time's rules for finding a
// program, over its non-searching start.
#pragma once
#include <cstddef>
#include <cstdint>

// Finds the program file for a start by name: a name without a directory part
// is looked for in the current directory and then in each directory of PATH
// (';' separates them); a name without an extension is tried with .com, .exe,
// .bat and .cmd in that order. False (errno ENOENT) when there is none.
bool find_program(const char* name, char* path, size_t size);

// Starts the program found for `name` with the word vector (mode _P_WAIT or
// _P_NOWAIT): the exit code or the process handle, or -1 with errno.
intptr_t spawn_searching(int mode, const char* name, const char* const* words);

// Replaces the process by the program found for `name`; returns -1 with errno.
intptr_t exec_searching(const char* name, const char* const* words);
