// Files of the interpreter's start-up: the temporary script of the -e lines and
// the PATH search of -S.
#pragma once
#include <cstddef>

enum class EScriptStatus { written, no_unique_name, cannot_create, write_failed };

// Writes the lines, each followed by a newline, to a new file named by the
// temporary directory followed by "plXXXXXX" made unique (the current
// directory when the temporary one is not known). The name goes to `name`;
// after write_failed, errno tells why.
EScriptStatus write_e_script(const char* const* lines, int count, char* name, size_t size);

// The script for -S: the first "<entry>/<name>" (no "/" after an entry that
// ends in a backslash) over the ';'-separated `path_list` that is a regular
// readable file, else the name itself when it is one. False when neither is;
// `found` then holds the first candidate that exists, or the name.
bool find_script_on_path(const char* name, const char* path_list, char* found, size_t size);
