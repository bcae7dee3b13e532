// The library's thin layer over the C run-time's low-level file calls. The
// only place that knows whether it runs on Windows (<io.h>, binary mode) or on
// a POSIX host (<fcntl.h>, <unistd.h>).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keyfile {

// Open flags: one access mode, optionally with OS_CREATE, and with
// OS_EXCLUSIVE beside it to create a new file only (an existing one fails).
inline constexpr int OS_READ_ONLY = 0;
inline constexpr int OS_READ_WRITE = 1;
inline constexpr int OS_CREATE = 2;
inline constexpr int OS_EXCLUSIVE = 4;

// Permission mode of a newly created file: an ordinary writable file.
inline constexpr int OS_MODE_RW = 0664;

enum SeekOrigin { OS_SEEK_START, OS_SEEK_CURRENT, OS_SEEK_END };

// Paths are given as on Windows: on the host a backslash separates like '/',
// and reaches the system as '/'.

// Opens the path in binary mode. Unless the environment variable NO_TRUNCATE
// was set when the process first opened a file this way, the last path
// component is cut to 14 characters first. A descriptor, or -1.
int open_short_name(std::string_view path, int flags, int mode);
// The name that open_short_name opens for the path.
std::string short_name(std::string_view path);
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
// Cuts the file (or lengthens it with zeros) to the size: 0, or -1.
int truncate_fd(int fd, int64_t size);
// Reserves disk space for the file's first size bytes, so that writing them
// later needs no allocation (host: posix_fallocate; a file system without it,
// and Windows, reserve nothing and succeed). 0, or -1 when there is no room.
int reserve_fd(int fd, int64_t size);
// A hook that this system leaves silent: no message is printed.
void print_message(std::string_view text);
// Removes the file (nothing happens when it cannot be removed).
void remove_file(std::string_view path);

// Whole-file copy and move, for growth and the file utilities. 0 when done,
// else the system's error code (Windows: GetLastError; host: errno).
// os_copy_file replaces an existing target; os_move_file replaces one too and
// copies across volumes.
unsigned long os_copy_file(const std::string& source, const std::string& target);
unsigned long os_move_file(const std::string& source, const std::string& target);
// Puts the source in the target's place in one step (the target, when it
// exists, is replaced whole; both on one volume): a rename. 0, or the
// system's error code. On the host the source takes the target's permission
// bits first, so that a replaced file keeps them.
unsigned long os_replace_file(const std::string& source, const std::string& target);
// The system's text for an error code (Windows: FormatMessageA in the user's
// default language, as the system gives it), or "Unknown error." when the
// system has none.
std::string os_error_text(unsigned long code);
// An error box with no owner, the system's default title and OK only
// (Windows); on the host the text goes to standard error.
void show_error_box(const std::string& text);

}  // namespace keyfile
