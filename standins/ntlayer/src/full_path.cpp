// GetFullPathNameA on host paths: the name joined to the current directory
// when relative, "." and ".." parts and doubled separators folded away. Like
// the system's, it looks at no file.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "internal.h"

DWORD WINAPI GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* file_part) {
  ntlayer::ErrnoKeeper keep;
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::string whole = name;
  if (whole[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) {
      ntlayer::fail_from_errno();
      return 0;
    }
    whole = std::string(cwd) + "/" + whole;
  }
  bool trailing = whole.back() == '/';
  std::vector<std::string> parts;
  for (size_t start = 0; start <= whole.size();) {
    size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    std::string part = whole.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  if (path.empty() || trailing) path += "/";

  DWORD needed = static_cast<DWORD>(path.size() + 1);
  if (!buffer || size < needed) return needed;
  std::memcpy(buffer, path.c_str(), needed);
  if (file_part) {
    char* last = std::strrchr(buffer, '/') + 1;
    *file_part = *last ? last : nullptr;
  }
  return needed - 1;
}
