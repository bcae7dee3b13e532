// Turning a path spec (a location as the user or ntparams.dat writes it) into
// a local path that the program can open: a path on another node is mounted
// through the mount library, a local one is tested for existence.
#pragma once
#include <array>
#include <span>

#include "common/path_spec.h"

// resolve_path's out buffer, the size the mount library writes into.
inline constexpr std::size_t LOCAL_PATH_SIZE = 256;
using LocalPath = std::array<char, LOCAL_PATH_SIZE>;

// Splits the path spec into node and path; a plain UNC path belongs to
// this computer (its name as the system reports it). See split_path_spec_for.
int split_path_spec(const char* spec, std::span<char> node, std::span<char> path);

// Non-zero when the location is reachable and its local path has been written
// to local; 0 when it is not, with local unchanged. With show_messages
// non-zero a failure is also reported in an error box captioned 536.
int resolve_path(const char* spec, LocalPath& local, int show_messages);

// Resolves the directory part of the file path in the buffer and rewrites the
// buffer as "<local directory>\<file name>". 1 when it did; 0, with the buffer
// unchanged, when the directory does not resolve, the name is longer than 127
// characters or the rebuilt path does not fit the buffer.
int resolve_file_path(std::span<char> file_path);
