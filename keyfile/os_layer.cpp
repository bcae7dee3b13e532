#include "keyfile/os_layer.h"

#include <cstdlib>

#include "keyfile/names.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace keyfile {
namespace {

#ifdef _WIN32
int os_open(const char* path, int flags, int mode) {
  int f = _O_BINARY | ((flags & OS_READ_WRITE) ? _O_RDWR : _O_RDONLY);
  if (flags & OS_CREATE) f |= _O_CREAT;
  const int pmode = _S_IREAD | ((mode & 0200) ? _S_IWRITE : 0);
  return _open(path, f, pmode);
}
int os_close(int fd) { return _close(fd); }
int os_read(int fd, void* b, int n) { return _read(fd, b, static_cast<unsigned>(n)); }
int os_write(int fd, const void* b, int n) { return _write(fd, b, static_cast<unsigned>(n)); }
int64_t os_seek(int fd, int64_t off, int whence) { return _lseeki64(fd, off, whence); }
int os_access(const char* path, int mode) { return _access(path, mode); }
long os_pid() { return _getpid(); }
#else
int os_open(const char* path, int flags, int mode) {
  int f = (flags & OS_READ_WRITE) ? O_RDWR : O_RDONLY;
  if (flags & OS_CREATE) f |= O_CREAT;
  return ::open(path, f, static_cast<mode_t>(mode));
}
int os_close(int fd) { return ::close(fd); }
int os_read(int fd, void* b, int n) {
  return static_cast<int>(::read(fd, b, static_cast<size_t>(n)));
}
int os_write(int fd, const void* b, int n) {
  return static_cast<int>(::write(fd, b, static_cast<size_t>(n)));
}
int64_t os_seek(int fd, int64_t off, int whence) { return ::lseek(fd, off, whence); }
int os_access(const char* path, int mode) { return ::access(path, mode); }
long os_pid() { return static_cast<long>(::getpid()); }
#endif

// Read once per process: later changes to the environment do not count.
bool no_truncate() {
  static const bool set = std::getenv("NO_TRUNCATE") != nullptr;
  return set;
}

}  // namespace

int open_short_name(std::string_view path, int flags, int mode) {
  const std::string name = no_truncate() ? std::string(path) : shorten_last_component(path);
  return os_open(name.c_str(), flags, mode);
}

int close_fd(int fd) { return os_close(fd); }

int read_fd(int fd, void* buffer, int count) {
  if (count < 0) return -1;
  return os_read(fd, buffer, count);
}

int write_fd(int fd, const void* buffer, int count) {
  if (count < 0) return -1;
  return os_write(fd, buffer, count);
}

int64_t seek_fd(int fd, int64_t offset, SeekOrigin origin) {
  const int whence = origin == OS_SEEK_START ? SEEK_SET : origin == OS_SEEK_CURRENT ? SEEK_CUR
                                                                                   : SEEK_END;
  return os_seek(fd, offset, whence);
}

int check_access(std::string_view path, int mode) {
  const std::string name(path);
  return os_access(name.c_str(), mode) == 0 ? 0 : -1;
}

// The run-time's own scheme: the process number in the six X's, then a letter
// in front of it from 'a' to 'z' until the name is free.
std::optional<std::string> make_temp_name(std::string_view templ) {
  constexpr std::string_view xs = "XXXXXX";
  if (templ.size() < xs.size() || templ.substr(templ.size() - xs.size()) != xs) {
    return std::nullopt;
  }
  std::string name(templ);
  const std::size_t at = name.size() - xs.size();
  long pid = os_pid() % 100000;
  for (std::size_t i = name.size(); i-- > at + 1;) {
    name[i] = static_cast<char>('0' + pid % 10);
    pid /= 10;
  }
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    name[at] = letter;
    if (check_access(name, 0) != 0) return name;
  }
  return std::nullopt;
}

void print_message(std::string_view) {}

void remove_file(std::string_view) {}

}  // namespace keyfile
