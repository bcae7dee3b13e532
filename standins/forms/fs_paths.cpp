/*
 * Turns text that names a drive or directory into a checked full path, and lists directories and
 * drives through the ANSI Win32 calls. resolve_directory reads a drive entry through drive_spec,
 * lets Windows make the path absolute, checks that a directory is there, then rebuilds the path
 * with split and join so that it has one form. list_dir does the work for both subdirectories and
 * files. Nothing is stored here, so answers follow the process's current directories and the disk
 * at the time of the call.
 */
#include "forms/fs_paths.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace forms::fs {
namespace {

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::optional<std::vector<std::string>> list_dir(const std::string& dir, bool want_directories) {
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA(join(dir, "*").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) {
    // A drive root has no "." or ".." entry, so an empty one matches nothing. That is an empty
    // list, while other errors mean the directory could not be read.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::vector<std::string>{};
    return std::nullopt;
  }
  std::vector<std::string> names;
  do {
    std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    if (fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    bool is_dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (is_dir == want_directories) names.push_back(std::move(name));
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
  return names;
}

}  // namespace

std::optional<char> drive_spec(std::string_view text) {
  if (text.size() < 2 || !is_letter(text[0]) || text[1] != ':') return std::nullopt;
  if (text.size() > 2 && text[2] != ' ') return std::nullopt;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
}

std::optional<std::string> resolve_directory(std::string_view text) {
  std::string wanted(text);
  if (auto letter = drive_spec(text)) wanted = std::string(1, *letter) + ":";  // its current directory
  if (wanted.empty()) return std::nullopt;
  char buf[MAX_PATH * 2];
  DWORD n = GetFullPathNameA(wanted.c_str(), sizeof buf, buf, nullptr);
  // When buf is too small the call returns the size it needs, so n at or above the buffer size
  // means buf holds no path.
  if (n == 0 || n >= sizeof buf) return std::nullopt;
  std::string full(buf, n);
  DWORD attributes = GetFileAttributesA(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  if (full.size() >= 2 && full[1] == ':') full[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(full[0])));
  SplitPath parts = split(full);
  // Rebuilding from the parts drops a final backslash below the root: "C:\dir\" becomes "C:\dir",
  // while "C:\" stays as it is.
  std::string out = parts.root;
  for (const auto& name : parts.names) out = join(out, name);
  return out;
}

SplitPath split(const std::string& full) {
  SplitPath out;
  size_t pos = 0;
  if (full.size() >= 2 && full[0] == '\\' && full[1] == '\\') {
    // \\server\share\ is the root of a network path.
    size_t server_end = full.find('\\', 2);
    size_t share_end = server_end == std::string::npos ? std::string::npos : full.find('\\', server_end + 1);
    // For "\\server\share" share_end is npos: the whole text becomes the root, gains its final
    // backslash, and no names follow.
    out.root = full.substr(0, share_end) + "\\";
    pos = share_end == std::string::npos ? full.size() : share_end + 1;
  } else {
    // "C:\a\b" gives the root "C:\" and pos 3, leaving the names "a" and "b".
    size_t root_end = std::min<size_t>(3, full.size());
    out.root = full.substr(0, root_end);
    if (out.root.size() == 2) out.root += "\\";
    pos = root_end;
  }
  while (pos < full.size()) {
    size_t next = full.find('\\', pos);
    if (next == std::string::npos) next = full.size();
    if (next > pos) out.names.push_back(full.substr(pos, next - pos));
    pos = next + 1;
  }
  return out;
}

std::string join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '\\') return dir + name;
  return dir + "\\" + name;
}

std::optional<std::vector<std::string>> subdirectories(const std::string& dir) { return list_dir(dir, true); }

std::optional<std::vector<std::string>> files(const std::string& dir) { return list_dir(dir, false); }

std::vector<std::string> drive_names() {
  std::vector<std::string> out;
  DWORD present = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(present & (1u << i))) continue;
    std::string name = {static_cast<char>('a' + i), ':'};
    // WNetGetConnectionA takes the bare "c:", while the drive type and volume calls need the root
    // with its backslash, so both forms are kept.
    std::string root = name + "\\";
    UINT type = GetDriveTypeA(root.c_str());
    if (type == DRIVE_REMOTE) {
      char remote[MAX_PATH] = {};
      DWORD size = sizeof remote;
      if (WNetGetConnectionA(name.c_str(), remote, &size) == NO_ERROR && remote[0]) {
        name += std::string(" [") + remote + "]";
      }
    } else if (type == DRIVE_FIXED || type == DRIVE_RAMDISK) {
      // Removable drives are not asked for a label: that would wait for a medium.
      char label[MAX_PATH] = {};
      if (GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0) &&
          label[0]) {
        name += std::string(" [") + label + "]";
      }
    }
    out.push_back(std::move(name));
  }
  return out;
}

}  // namespace forms::fs
