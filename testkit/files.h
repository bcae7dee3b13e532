// Plain file helpers for the Win32 tests (binary, no translation).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

bool file_exists(const std::string& path);
bool dir_exists(const std::string& path);
// The whole file's bytes; empty when it cannot be read (see file_exists).
std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);
// Lines without their CR LF or LF ends; a last line without an end counts.
std::vector<std::string> read_lines(const std::string& path);
void make_dirs(const std::string& path);
void remove_tree(const std::string& path);
void copy_file(const std::string& from, const std::string& to);
void set_read_only(const std::string& path, bool read_only);

}  // namespace testkit
