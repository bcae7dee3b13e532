// The library's thin layer over the C run-time's low-level file calls. The
// only place that knows whether it runs on Windows (<io.h>, binary mode) or on
// a POSIX host (<fcntl.h>, <unistd.h>).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keyfile {

// Open flags: one access mode, optionally with OS_CREATE.
inline constexpr int OS_READ_ONLY = 0;
inline constexpr int OS_READ_WRITE = 1;
inline constexpr int OS_CREATE = 2;

// Permission mode of a newly created file: an ordinary writable file.
inline constexpr int OS_MODE_RW = 0664;

enum SeekOrigin { OS_SEEK_START, OS_SEEK_CURRENT, OS_SEEK_END };

// Opens the path in binary mode. Unless the environment variable NO_TRUNCATE
// was set when the process first opened a file this way, the last path
// component is cut to 14 characters first. A descriptor, or -1.
int open_short_name(std::string_view path, int flags, int mode);
int close_fd(int fd);
// Bytes moved, 0 at the end of the file, -1 on error.
int read_fd(int fd, void* buffer, int count);
int write_fd(int fd, const void* buffer, int count);
// The new position, or -1.
int64_t seek_fd(int fd, int64_t offset, SeekOrigin origin);
// 0 when the path passes the access test (mode 0: it exists), -1 otherwise.
int check_access(std::string_view path, int mode);
// The template (ending in "XXXXXX") with the X's replaced so that it names no
// existing file, or nothing when no such name was found.
std::optional<std::string> make_temp_name(std::string_view templ);
// Hooks that this system leaves silent: no message is printed, nothing removed.
void print_message(std::string_view text);
void remove_file(std::string_view path);

}  // namespace keyfile
