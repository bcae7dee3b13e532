/*
 * Cuts location texts into views and copies the pieces into the caller's char buffers.
 * split_path_spec_for measures the spec, lets split choose node and path, and copies both with
 * put; a refusal leaves both outputs empty. The views point into the spec or this_computer, so
 * nothing may overwrite those texts before the copying is done.
 */
#include "common/path_spec.h"

#include <cstring>

namespace {

// Only the ASCII letters count: a drive letter or the first letter of a node.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Copies the text with its terminator when it fits.
bool put(std::span<char> out, std::string_view text) {
  if (out.empty() || text.size() >= out.size()) return false;
  if (!text.empty()) std::memcpy(out.data(), text.data(), text.size());
  out[text.size()] = '\0';
  return true;
}

void clear(std::span<char> out) {
  if (!out.empty()) out[0] = '\0';
}

struct Split {
  std::string_view node;
  std::string_view path;
};

std::optional<Split> split(std::string_view s, std::string_view this_computer) {
  if (s.empty()) return std::nullopt;
  if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
    std::string_view rest = s.substr(2);
    // A colon behind the two backslashes marks a node with a drive path: "\\n1\C:\d" gives "n1"
    // and "C:\d". Without a colon the whole text stays the path.
    if (rest.find(':') == std::string_view::npos) return Split{this_computer, s};
    std::size_t end = rest.find('\\');
    if (end == std::string_view::npos) return Split{rest, {}};
    return Split{rest.substr(0, end), rest.substr(end + 1)};
  }
  if (s.size() >= 2 && s[0] == '\\' && is_letter(s[1])) return Split{{}, s};
  if (s.size() >= 2 && is_letter(s[0]) && s[1] == ':' && (s.size() == 2 || s[2] == '\\')) {
    return Split{{}, s};
  }
  if (is_letter(s[0])) {
    std::size_t colon = s.find(':');
    // A single letter before the colon is no node, so "c:data", which the drive test passed over,
    // is refused.
    if (colon != std::string_view::npos && colon >= 2) {
      return Split{s.substr(0, colon), s.substr(colon + 1)};
    }
  }
  return std::nullopt;
}

}  // namespace

int split_path_spec_for(const char* spec, std::string_view this_computer, std::span<char> node,
                        std::span<char> path) {
  // Both are emptied before spec is read, so spec must not lie in either.
  clear(node);
  clear(path);
  if (!spec) return 0;
  // Reading stops after 256 characters, enough to tell an overlong spec.
  std::string_view s(spec, strnlen(spec, PATH_SPEC_MAX + 1));
  if (s.size() > PATH_SPEC_MAX) return 0;
  auto parts = split(s, this_computer);
  if (!parts || !put(node, parts->node) || !put(path, parts->path)) {
    clear(node);
    clear(path);
    return 0;
  }
  return 1;
}

std::optional<FilePathParts> split_file_path(std::string_view file_path) {
  std::size_t at = file_path.rfind('\\');
  if (at == std::string_view::npos) at = file_path.rfind('/');
  if (at == std::string_view::npos) return std::nullopt;
  return FilePathParts{file_path.substr(0, at), file_path.substr(at + 1)};
}

bool join_file_path(std::string_view directory, std::string_view name, std::span<char> out) {
  std::size_t length = directory.size() + 1 + name.size();
  // Tested before the first write, so a refusal leaves out as it was; "c:\d" and "x.dgn" make 10
  // characters and need 11.
  if (length >= out.size()) return false;
  if (!directory.empty()) std::memcpy(out.data(), directory.data(), directory.size());
  out[directory.size()] = '\\';
  if (!name.empty()) std::memcpy(out.data() + directory.size() + 1, name.data(), name.size());
  out[length] = '\0';
  return true;
}
