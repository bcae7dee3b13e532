// The run time's non-searching process starts, exec and wait, on host
// processes started with a Windows command line (ntlayer/host_process.h).
#include <cerrno>
#include <cstdarg>
#include <string>
#include <vector>

#include "ntlayer/crt.h"
#include "ntlayer/host_process.h"

namespace {

// The child's command line: the words joined by single blanks, as they are.
std::string joined(const char* const* argv) {
  std::string line;
  for (const char* const* w = argv; *w; ++w) {
    // Comparing positions instead of testing for an empty line keeps the blank after an empty
    // first word. Since no quotes are added, "a" and "b c" become "a b c", which the child splits
    // into three words.
    if (w != argv) line += ' ';
    line += *w;
  }
  return line;
}

// Must run before joined, which reads argv without a null check.
bool valid(const char* path, const char* const* argv) {
  if (!path || !argv || !argv[0]) {
    errno = EINVAL;
    return false;
  }
  if (!*path) {
    errno = ENOENT;
    return false;
  }
  return true;
}

// The caller's list must end in a null pointer. A null arg0 yields only the terminator, which
// valid then refuses with EINVAL.
std::vector<const char*> listed_words(const char* arg0, va_list args) {
  std::vector<const char*> words;
  for (const char* w = arg0; w; w = va_arg(args, const char*)) words.push_back(w);
  words.push_back(nullptr);
  return words;
}

}  // namespace

intptr_t _spawnv(int mode, const char* path, const char* const* argv) {
  if (mode != _P_WAIT && mode != _P_NOWAIT) {
    errno = EINVAL;
    return -1;
  }
  if (!valid(path, argv)) return -1;
  pid_t pid = ntlayer::start_program(path, joined(argv));
  // A failed start leaves here as -1 in either mode, with errno from start_program, so no wait is
  // tried.
  if (pid < 0 || mode == _P_NOWAIT) return pid;
  int code = 0;
  if (int failure = ntlayer::wait_program(pid, &code)) {
    errno = failure;
    return -1;
  }
  return code;
}

intptr_t _spawnl(int mode, const char* path, const char* arg0, ...) {
  va_list args;
  va_start(args, arg0);
  std::vector<const char*> words = listed_words(arg0, args);
  va_end(args);
  return _spawnv(mode, path, words.data());
}

intptr_t _execv(const char* path, const char* const* argv) {
  if (!valid(path, argv)) return -1;
  // Reached again only on failure, so the result is then -1.
  return ntlayer::exec_program(path, joined(argv));
}

intptr_t _cwait(int* status, intptr_t process, int) {
  int code = 0;
  // Zero and negative ids are refused first, because a host wait takes them as groups of children.
  // Any failed wait is reported as ECHILD, whatever its own errno.
  if (process <= 0 || ntlayer::wait_program(static_cast<pid_t>(process), &code) != 0) {
    errno = ECHILD;
    return -1;
  }
  if (status) *status = code;
  return process;
}
