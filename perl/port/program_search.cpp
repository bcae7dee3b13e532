// The run time's own path-searching start is not used: under Wine it finds a
// program on PATH only at the first search of a process. The rules are the run
// time's, so the port follows them itself and starts the file it found.
#include "program_search.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "nt_runtime.h"

namespace {

#ifdef _WIN32
constexpr const char* kDirectoryMarks = "\\/:";
constexpr const char* kSeparator = "\\";
#else
constexpr const char* kDirectoryMarks = "/";
constexpr const char* kSeparator = "/";
#endif

constexpr const char* kExtensions[] = {".com", ".exe", ".bat", ".cmd"};

bool regular_file(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && (st.st_mode & S_IFMT) == S_IFREG;
}

// The program in one directory (empty: the current one), if it is there.
bool find_in(const char* dir, size_t dir_len, const char* name, bool has_extension, char* path, size_t size) {
  const char* between = dir_len == 0 || std::strchr(kDirectoryMarks, dir[dir_len - 1]) ? "" : kSeparator;
  for (size_t i = 0; i < (has_extension ? 1 : std::size(kExtensions)); ++i) {
    const char* extension = has_extension ? "" : kExtensions[i];
    int n = std::snprintf(path, size, "%.*s%s%s%s", static_cast<int>(dir_len), dir, between, name, extension);
    if (n >= 0 && static_cast<size_t>(n) < size && regular_file(path)) return true;
  }
  return false;
}

}  // namespace

bool find_program(const char* name, char* path, size_t size) {
  errno = ENOENT;
  if (!name || !*name) return false;
  const char* base = name;
  for (const char* p = name; *p; ++p) {
    if (std::strchr(kDirectoryMarks, *p)) base = p + 1;
  }
  const bool has_directory = base != name;
  const bool has_extension = std::strchr(base, '.') != nullptr;
  if (find_in("", 0, name, has_extension, path, size)) return true;
  const char* list = has_directory ? nullptr : std::getenv("PATH");
  while (list && *list) {
    const char* end = std::strchr(list, ';');
    size_t length = end ? static_cast<size_t>(end - list) : std::strlen(list);
    if (length > 0 && find_in(list, length, name, has_extension, path, size)) return true;
    list = end ? end + 1 : nullptr;
  }
  errno = ENOENT;
  return false;
}

intptr_t spawn_searching(int mode, const char* name, const char* const* words) {
  char path[1024];
  if (!find_program(name, path, sizeof path)) return -1;
  return _spawnv(mode, path, words);
}

intptr_t exec_searching(const char* name, const char* const* words) {
  char path[1024];
  if (!find_program(name, path, sizeof path)) return -1;
  return _execv(path, words);
}
