#include "keyfile/os_layer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "keyfile/names.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace keyfile {
namespace {

#ifdef _WIN32
std::string system_path(std::string_view path) { return std::string(path); }
int os_open(const char* path, int flags, int mode) {
  int f = _O_BINARY | ((flags & OS_READ_WRITE) ? _O_RDWR : _O_RDONLY);
  if (flags & OS_CREATE) f |= _O_CREAT;
  if ((flags & OS_CREATE) && (flags & OS_EXCLUSIVE)) f |= _O_EXCL;
  const int pmode = _S_IREAD | ((mode & 0200) ? _S_IWRITE : 0);
  return _open(path, f, pmode);
}
int os_close(int fd) { return _close(fd); }
int os_read(int fd, void* b, int n) { return _read(fd, b, static_cast<unsigned>(n)); }
int os_write(int fd, const void* b, int n) { return _write(fd, b, static_cast<unsigned>(n)); }
int64_t os_seek(int fd, int64_t off, int whence) { return _lseeki64(fd, off, whence); }
int os_access(const char* path, int mode) { return _access(path, mode); }
long os_pid() { return _getpid(); }
int os_remove(const char* path) { return _unlink(path); }
int os_truncate(int fd, int64_t size) { return _chsize_s(fd, size) == 0 ? 0 : -1; }
#else
std::string system_path(std::string_view path) {
  std::string p(path);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}
int os_open(const char* path, int flags, int mode) {
  int f = (flags & OS_READ_WRITE) ? O_RDWR : O_RDONLY;
  if (flags & OS_CREATE) f |= O_CREAT;
  if ((flags & OS_CREATE) && (flags & OS_EXCLUSIVE)) f |= O_EXCL;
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
int os_remove(const char* path) { return ::unlink(path); }
int os_truncate(int fd, int64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)); }

// The bytes of one file into another (created or emptied): 0 or errno.
unsigned long copy_contents(const char* source, const char* target) {
  const int in = ::open(source, O_RDONLY);
  if (in < 0) return static_cast<unsigned long>(errno);
  // A file copied onto itself would be emptied before a byte was read; the
  // system's copy refuses it as a file in use.
  struct stat from {};
  struct stat to {};
  // A target that does not exist fails the stat and goes on to be created. Device and inode are
  // compared because two different paths can lead to the same file.
  if (::fstat(in, &from) == 0 && ::stat(target, &to) == 0 && from.st_dev == to.st_dev &&
      from.st_ino == to.st_ino) {
    ::close(in);
    return static_cast<unsigned long>(EBUSY);
  }
  const int out = ::open(target, O_WRONLY | O_CREAT | O_TRUNC, 0664);
  if (out < 0) {
    // Saved before the close, which may change errno.
    const int e = errno;
    ::close(in);
    return static_cast<unsigned long>(e);
  }
  unsigned long result = 0;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      result = static_cast<unsigned long>(errno);
      break;
    }
    ssize_t done = 0;
    // A write may take fewer bytes than it was offered, so the loop goes on from where the last
    // one stopped.
    while (done < n) {
      const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w <= 0) {
        // A write that moves nothing sets no errno; EIO ends a loop that could otherwise run
        // forever.
        result = w < 0 ? static_cast<unsigned long>(errno) : static_cast<unsigned long>(EIO);
        break;
      }
      done += w;
    }
    if (result != 0) break;
  }
  ::close(in);
  // Some file systems report a failed write only at close. An earlier error is kept, as it is the
  // first cause.
  if (::close(out) != 0 && result == 0) result = static_cast<unsigned long>(errno);
  return result;
}
#endif

// Read once per process: later changes to the environment do not count.
bool no_truncate() {
  // Only the variable's presence counts: an empty value or "0" also turns the cutting off.
  static const bool set = std::getenv("NO_TRUNCATE") != nullptr;
  return set;
}

}  // namespace

std::string short_name(std::string_view path) {
  return no_truncate() ? std::string(path) : shorten_last_component(path);
}

int open_short_name(std::string_view path, int flags, int mode) {
  return os_open(system_path(short_name(path)).c_str(), flags, mode);
}

int close_fd(int fd) { return os_close(fd); }

int read_fd(int fd, void* buffer, int count) {
  // Converted to unsigned, a negative count would become a huge one.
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
  return os_access(system_path(path).c_str(), mode) == 0 ? 0 : -1;
}

// The run-time's own scheme: the process number in the six X's, then a letter
// in front of it from 'a' to 'z' until the name is free.
std::optional<std::string> make_temp_name(std::string_view templ) {
  constexpr std::string_view xs = "XXXXXX";
  // The X's must be the very end of the template, as the name is built by overwriting those six
  // places.
  if (templ.size() < xs.size() || templ.substr(templ.size() - xs.size()) != xs) {
    return std::nullopt;
  }
  std::string name(templ);
  const std::size_t at = name.size() - xs.size();
  // Five digits at most, to leave the first X for the letter. With process 1234, "tmpXXXXXX"
  // becomes "tmpa01234", then "tmpb01234" if that exists.
  long pid = os_pid() % 100000;
  for (std::size_t i = name.size(); i-- > at + 1;) {
    name[i] = static_cast<char>('0' + pid % 10);
    pid /= 10;
  }
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    name[at] = letter;
    // Mode 0 tests existence only. No file is created, so the name is reserved for nobody until
    // the caller creates it.
    if (check_access(name, 0) != 0) return name;
  }
  return std::nullopt;
}

int truncate_fd(int fd, int64_t size) { return size < 0 ? -1 : os_truncate(fd, size); }

#ifdef _WIN32
int reserve_fd(int, int64_t size) { return size < 0 ? -1 : 0; }
#else
int reserve_fd(int fd, int64_t size) {
  if (size <= 0) return size < 0 ? -1 : 0;
  const int r = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
  return r == 0 || r == EOPNOTSUPP || r == EINVAL ? 0 : -1;
}
#endif

void print_message(std::string_view) {}

void remove_file(std::string_view path) { os_remove(system_path(path).c_str()); }

#ifdef _WIN32
unsigned long os_copy_file(const std::string& source, const std::string& target) {
  // FALSE stands for "do not fail if the target exists", so the copy replaces it.
  return CopyFileA(source.c_str(), target.c_str(), FALSE) ? 0 : GetLastError();
}

unsigned long os_move_file(const std::string& source, const std::string& target) {
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
  return MoveFileExA(source.c_str(), target.c_str(), flags) ? 0 : GetLastError();
}

unsigned long os_replace_file(const std::string& source, const std::string& target) {
  return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : GetLastError();
}

std::string os_error_text(unsigned long code) {
  // Inserts are not filled: a text with "%1" in it is shown as it stands.
  char* text = nullptr;
  // The system allocates the text itself and stores its address in the pointer, hence the cast; it
  // must be released with LocalFree once it has been copied.
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0x400, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = n > 0 && text != nullptr ? std::string(text, n) : "Unknown error.";
  if (text != nullptr) LocalFree(text);
  return result;
}

void show_error_box(const std::string& text) { MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK); }
#else
unsigned long os_copy_file(const std::string& source, const std::string& target) {
  return copy_contents(system_path(source).c_str(), system_path(target).c_str());
}

unsigned long os_move_file(const std::string& source, const std::string& target) {
  const std::string from = system_path(source);
  const std::string to = system_path(target);
  if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
  // Only EXDEV, a target on another file system, can be helped by copying; any other cause goes
  // back to the caller.
  if (errno != EXDEV) return static_cast<unsigned long>(errno);
  const unsigned long r = copy_contents(from.c_str(), to.c_str());
  // The source is removed only after a complete copy, so a failed move still leaves the data in
  // place.
  if (r == 0) ::unlink(from.c_str());
  return r;
}

unsigned long os_replace_file(const std::string& source, const std::string& target) {
  const std::string from = system_path(source);
  const std::string to = system_path(target);
  struct stat old {};
  if (::stat(to.c_str(), &old) == 0) ::chmod(from.c_str(), old.st_mode & 07777);
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : static_cast<unsigned long>(errno);
}

std::string os_error_text(unsigned long code) {
  const char* text = std::strerror(static_cast<int>(code));
  return text != nullptr && *text != '\0' ? std::string(text) : "Unknown error.";
}

void show_error_box(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}
#endif

}  // namespace keyfile
