/*
 * Writes the -e lines to a fresh temporary script, and looks for a -S script along a list of
 * directories. Paths are put together with snprintf, whose return value is the length the whole
 * text needs, so a value at or above the buffer size means a cut-off name. The two functions share
 * the small file checks and copy_text above them but no state; their results go to the caller's
 * buffers.
 */
#include "startup_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nt_platform.h"

namespace {

constexpr DWORD kTempPathSize = 261;

bool ends_in_separator(const char* path) {
  size_t length = std::strlen(path);
  return length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/');
}

bool exists(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0;
}

bool regular_readable(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, R_OK) == 0;
}

bool copy_text(const char* text, char* out, size_t size) {
  int n = std::snprintf(out, size, "%s", text);
  return n >= 0 && static_cast<size_t>(n) < size;
}

}  // namespace

EScriptStatus write_e_script(const char* const* lines, int count, char* name, size_t size) {
  char directory[kTempPathSize];
  DWORD length = GetTempPathA(kTempPathSize, directory);
  // GetTempPathA gives 0 on failure and the size it needs when the buffer is too small. Either way
  // the directory becomes empty, and the name is a bare plXXXXXX relative to the current
  // directory.
  if (length == 0 || length >= kTempPathSize) directory[0] = '\0';
  const char* between = directory[0] && !ends_in_separator(directory) ? "\\" : "";
  int n = std::snprintf(name, size, "%s%splXXXXXX", directory, between);
  if (n < 0 || static_cast<size_t>(n) >= size) return EScriptStatus::cannot_create;

  // The unique name and the file come from one call, so no other process can
  // slip a file of that name in between.
  int fd = mkstemp(name);
  // mkstemp sets EEXIST when it runs out of names to try and EINVAL when the template does not end
  // in XXXXXX.
  if (fd < 0) return errno == EEXIST || errno == EINVAL ? EScriptStatus::no_unique_name
                                                        : EScriptStatus::cannot_create;
  FILE* script = fdopen(fd, "w");
  if (!script) {
    close(fd);
    return EScriptStatus::cannot_create;
  }
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) ok = std::fputs(lines[i], script) >= 0 && std::fputc('\n', script) != EOF;
  ok = ok && std::fflush(script) == 0 && !std::ferror(script);
  // fclose may change errno, so the reason of a failed write is kept first. A failing close counts
  // only when the writes went well.
  int saved = errno;
  if (std::fclose(script) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    errno = saved;
    return EScriptStatus::write_failed;
  }
  return EScriptStatus::written;
}

bool find_script_on_path(const char* name, const char* path_list, char* found, size_t size) {
  bool have_existing = false;
  const char* entry = path_list ? path_list : "";
  while (path_list) {
    const char* end = std::strchr(entry, ';');
    size_t entry_len = end ? static_cast<size_t>(end - entry) : std::strlen(entry);
    char candidate[1024];
    const char* slash = entry_len > 0 && entry[entry_len - 1] == '\\' ? "" : "/";
    int n = std::snprintf(candidate, sizeof candidate, "%.*s%s%s", static_cast<int>(entry_len), entry, slash, name);
    if (n >= 0 && static_cast<size_t>(n) < sizeof candidate) {
      if (regular_readable(candidate)) return copy_text(candidate, found, size);
      // Only the first existing candidate is kept, and the search goes on: a readable regular file
      // in a later entry still overwrites it.
      if (!have_existing && exists(candidate)) have_existing = copy_text(candidate, found, size);
    }
    if (!end) break;
    entry = end + 1;
  }
  if (regular_readable(name)) return copy_text(name, found, size);
  if (!have_existing) copy_text(name, found, size);
  return false;
}
