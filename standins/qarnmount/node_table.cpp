/*
 * Looks a node up in the current user's registry to get its local root, rebuilds remote paths
 * below such a root one component at a time, and compares node names with this computer's own.
 */
#include "node_table.h"

#include <windows.h>

#include <vector>

std::optional<std::string> node_root(const char* node) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, NODE_TABLE_KEY, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::string> root;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, node, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // The extra zero byte ends the text even when the value was stored without a terminator.
    std::vector<char> text(size + 1, '\0');
    if (RegQueryValueExA(key, node, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()),
                         &size) == ERROR_SUCCESS) {
      root = std::string(text.data());
    }
  }
  RegCloseKey(key);
  return root;
}

std::optional<std::string> path_under_root(std::string_view root, std::string_view remote) {
  std::string local(root);
  while (!local.empty() && (local.back() == '\\' || local.back() == '/')) local.pop_back();
  std::size_t i = 0;
  while (i < remote.size()) {
    std::size_t end = remote.find_first_of("/\\", i);
    if (end == std::string_view::npos) end = remote.size();
    std::string_view part = remote.substr(i, end - i);
    i = end + 1;
    if (part.size() == 2 && part[1] == ':') part.remove_suffix(1);  // c: -> c
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    local.append("\\").append(part);
  }
  return local;
}

bool is_this_computer(const char* node) {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) && lstrcmpiA(name, node) == 0;
}
