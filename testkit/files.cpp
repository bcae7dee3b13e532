/*
 * Reads, writes and clears files for the tests through the C runtime and the Win32 ANSI calls. The
 * helpers that change files return nothing, and a read that cannot open its file gives an empty
 * string, so a test that depends on the outcome has to look for itself. Splitting into lines works
 * on the whole file read into memory, and clearing a directory calls itself for each entry.
 */
#include "testkit/files.h"

#include <windows.h>

#include <cstdio>

namespace testkit {

bool file_exists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool dir_exists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string read_file(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

void write_file(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::string all = read_file(path);
  size_t start = 0;
  while (start < all.size()) {
    size_t nl = all.find('\n', start);
    size_t end = nl == std::string::npos ? all.size() : nl;
    size_t stop = end;
    // The first test keeps an empty line from looking at the byte before its start. "a\r\n\nb"
    // gives "a", "" and "b".
    if (stop > start && all[stop - 1] == '\r') --stop;
    lines.push_back(all.substr(start, stop - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

void make_dirs(const std::string& path) {
  // Starts at 3 to step over a drive prefix: for "Z:\a\b" it makes "Z:\a", then "Z:\a\b". Parents
  // come first because CreateDirectoryA makes one level only; a level that already exists fails
  // harmlessly.
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    }
  }
}

void remove_tree(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return;
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
    // DeleteFileA refuses a read-only file, so the attribute is cleared first.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      remove_tree(path + "\\" + name);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}

void copy_file(const std::string& from, const std::string& to) {
  CopyFileA(from.c_str(), to.c_str(), FALSE);
}

void set_read_only(const std::string& path, bool read_only) {
  SetFileAttributesA(path.c_str(), read_only ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

}  // namespace testkit
