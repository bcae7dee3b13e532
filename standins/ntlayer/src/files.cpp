// The current and temporary directories and the directory search of
// FindFirstFileA/FindNextFileA, on the host's file system. Paths are host
// paths: '/' separates their parts. A search matches its name pattern ('*' any
// run of characters, '?' one character, "*.*" everything) against each entry of
// the directory, in the order the host lists them, "." and ".." included;
// letter case counts on a volume that searches case-sensitively.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "internal.h"

namespace {

// Copies a path into a caller's buffer: the length without the terminator, or
// the size needed (terminator included) when the buffer is too small.
DWORD copy_path(const std::string& path, DWORD size, LPSTR buffer) {
  DWORD needed = static_cast<DWORD>(path.size() + 1);
  if (!buffer || size < needed) return needed;
  std::memcpy(buffer, path.c_str(), needed);
  return needed - 1;
}

char fold(char c, bool case_sensitive) {
  return !case_sensitive && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool matches(const char* pattern, const char* name, bool case_sensitive) {
  const char* star = nullptr;  // the last '*' seen, and where its run began
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && fold(*pattern, case_sensitive) == fold(*name, case_sensitive))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

struct Search {
  DIR* dir;
  std::string directory;  // with its trailing '/', or empty for the current one
  std::string pattern;
  bool case_sensitive;
};

// Fills the record from the next matching entry; false when none is left.
bool next_match(Search* search, LPWIN32_FIND_DATAA data) {
  while (dirent* entry = readdir(search->dir)) {
    size_t length = std::strlen(entry->d_name);
    if (length >= MAX_PATH || !matches(search->pattern.c_str(), entry->d_name, search->case_sensitive))
      continue;
    // One status query per name, relative to the open directory; read-only
    // is the file's own attribute (no write bit), not the caller's right.
    const int at = dirfd(search->dir);
    struct stat st {};
    if (fstatat(at, entry->d_name, &st, 0) != 0 && fstatat(at, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    data->ftCreationTime = ntlayer::file_time_from_unix(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    data->ftLastAccessTime = ntlayer::file_time_from_unix(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    data->ftLastWriteTime = ntlayer::file_time_from_unix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    unsigned long long size = S_ISDIR(st.st_mode) ? 0 : static_cast<unsigned long long>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(data->cFileName, entry->d_name, length + 1);
    return true;
  }
  return false;
}

}  // namespace

DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  ntlayer::ErrnoKeeper keep;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) {
    ntlayer::fail_from_errno();
    return 0;
  }
  return copy_path(cwd, size, buffer);
}

DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer) {
  ntlayer::ErrnoKeeper keep;
  std::string path;
  for (const char* name : {"TMP", "TEMP"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      path = value;
      break;
    }
  }
  if (path.empty()) path = "/tmp";
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
  }
  if (path.back() != '/') path += '/';
  return copy_path(path, size, buffer);
}

HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  ntlayer::ErrnoKeeper keep;
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string whole = pattern;
  size_t slash = whole.rfind('/');
  std::string directory = slash == std::string::npos ? "" : whole.substr(0, slash + 1);
  std::string names = slash == std::string::npos ? whole : whole.substr(slash + 1);
  if (names.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ntlayer::error_from_errno(errno));
    return INVALID_HANDLE_VALUE;
  }
  ntlayer::VolumeFacts facts{};
  bool case_sensitive = !ntlayer::volume_of(directory.empty() ? "." : directory, &facts) || facts.case_sensitive;
  if (names == "*.*") names = "*";
  auto* search = new Search{dir, directory, names, case_sensitive};
  if (!next_match(search, data)) {
    closedir(dir);
    delete search;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return search;
}

BOOL WINAPI FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
  ntlayer::ErrnoKeeper keep;
  if (!handle || handle == INVALID_HANDLE_VALUE || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!next_match(static_cast<Search*>(handle), data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE handle) {
  ntlayer::ErrnoKeeper keep;
  if (!handle || handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* search = static_cast<Search*>(handle);
  closedir(search->dir);
  delete search;
  return TRUE;
}
