#include "common/path_resolve.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/messages.h"
#include "qarnmount.h"

static_assert(LOCAL_PATH_SIZE == QARNMOUNT_PATH_SIZE, "the mount library writes the out buffer");

namespace {

bool path_exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The path spec in single quotes, a blank and the message, captioned 536.
void report(const char* spec, unsigned message_id) {
  static MessageBuffers boxes;
  load_message(message_id, boxes.text);
  char text[PATH_SPEC_MAX + MESSAGE_SIZE + 4];
  std::snprintf(text, sizeof text, "'%s' %s", spec, boxes.text.data());
  show_text(boxes, text, MSG_PATH_CAPTION, BOX_FAILURE);
}

// The mount library writes into a buffer of our own, so that a failed mount
// leaves the caller's untouched; a local path without its terminator inside
// the buffer would be longer than any caller can hold, and is refused.
int mount(const char* node, const char* path, LocalPath& local) {
  LocalPath mounted{};
  int result = QARNMOUNT_filesystem_mount(node, path, mounted.data(), 0);
  if (result == 0) return 0;
  if (std::memchr(mounted.data(), '\0', mounted.size()) == nullptr) return 0;
  if (result == 1 && !path_exists(mounted.data())) return 0;
  local = mounted;
  return result;
}

enum class Failure { none, syntax, access };

}  // namespace

int split_path_spec(const char* spec, std::span<char> node, std::span<char> path) {
  char name[NODE_NAME_SIZE] = {};
  DWORD size = sizeof name;
  if (!GetComputerNameA(name, &size)) {
    // Without this computer's name a UNC path cannot be handed on; refuse
    // every path spec rather than guess.
    if (!node.empty()) node[0] = '\0';
    if (!path.empty()) path[0] = '\0';
    return 0;
  }
  return split_path_spec_for(spec, std::string_view(name, size), node, path);
}

int resolve_path(const char* spec, LocalPath& local, int show_messages) {
  char node[NODE_NAME_SIZE];
  char path[SPLIT_PATH_SIZE];
  int result = 0;
  Failure failure = Failure::syntax;
  if (spec && spec[0] && split_path_spec(spec, node, path)) {
    failure = Failure::access;
    if (node[0]) {
      result = mount(node, path, local);
    } else if (path_exists(spec)) {
      std::memcpy(local.data(), path, std::strlen(path) + 1);  // path is the whole spec
      result = 1;
    }
  }
  if (result == 0 && show_messages) {
    report(spec ? spec : "", failure == Failure::syntax ? MSG_PATH_SYNTAX : MSG_PATH_NOT_FOUND);
  }
  return result;
}

int resolve_file_path(std::span<char> file_path) {
  if (file_path.empty()) return 0;
  std::string_view text(file_path.data(), strnlen(file_path.data(), file_path.size()));
  if (text.size() == file_path.size()) return 0;  // no terminator: not a text
  auto parts = split_file_path(text);
  if (!parts || parts->name.size() > FILE_NAME_MAX || parts->directory.size() >= SPLIT_PATH_SIZE) {
    return 0;
  }
  char directory[SPLIT_PATH_SIZE];
  char name[FILE_NAME_MAX + 1];
  std::memcpy(directory, parts->directory.data(), parts->directory.size());
  directory[parts->directory.size()] = '\0';
  std::memcpy(name, parts->name.data(), parts->name.size());
  name[parts->name.size()] = '\0';

  LocalPath local{};
  if (!resolve_path(directory, local, 0)) return 0;
  return join_file_path(local.data(), name, file_path) ? 1 : 0;
}
