// The file utilities of growth: the temporary directory, $NAME expansion in
// paths, slash conversion, a directory target completed with the source's
// base name, and copy and move that report a failure with the system's text.
// Every fixed buffer is guarded: what does not fit is refused, never cut.
#pragma once
#include <cstddef>

namespace keyfile {

inline constexpr std::size_t TEMP_DIR_SIZE = 252;     // get_temp_dir's text
inline constexpr std::size_t COPY_SOURCE_SIZE = 256;  // copy_file's expanded source
inline constexpr std::size_t PATH_SIZE = 252;         // every other expanded path
inline constexpr std::size_t VAR_NAME_SIZE = 252;     // a variable name in a path

// The temporary directory in a process-wide buffer that every call rewrites:
// TEMP's value when it exists, else TMP's, else "c:\temp\" (when that is
// missing too, print_message is told). A value that does not fit counts as
// missing. The text always ends with a backslash.
const char* get_temp_dir();

// Copies the source into the output (of output_size bytes), with each $NAME
// or ${NAME} replaced by the variable's value (nothing when it is unset). A
// name ends at '}', '/', '\', '.' or the end; a '}' that ends it is skipped.
// The output, or null when the source is null, the result is empty, or the
// result or a name does not fit (the output then holds an empty text).
char* expand_env_path(const char* source, char* output, std::size_t output_size);

// Every '/' becomes '\', in place; null is left alone.
void slashes_to_backslashes(char* path);

// When the target (a buffer of target_size bytes) ends with a separator, the
// source's base name is appended to it. False only when that does not fit
// (the target is left as it was).
bool append_base_name(const char* source, char* target, std::size_t target_size);

// Copy (replacing an existing target) and move (onto an existing target: a
// copy, then the source removed). Paths are expanded, slashes turned into
// backslashes, and a directory target completed with the source's base name.
// 0 when done; 1 when a path is null, expands to nothing or does not fit
// (silently), or when the system refused, after an error box
// "Error <code> - <system text> CopyFile( <source>, <target> )" (move:
// "MoveFileEx(" when it moved). copy_file_console prints that text on
// standard output instead of a box.
int copy_file(const char* source, const char* target);
int move_file(const char* source, const char* target);
int copy_file_console(const char* source, const char* target);

}  // namespace keyfile
