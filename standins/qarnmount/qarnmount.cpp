// The mount library stand-in: a node of the table is "mounted" by naming the
// directory under its root; a UNC or drive path on this computer is reachable
// as it stands. Every mount is kept in this process's list until unmount_all.
#define QARNMOUNT_BUILDING
#include "qarnmount.h"

#include <cstring>
#include <string>
#include <vector>

#include "event_log.h"
#include "node_table.h"

namespace {

struct Mount {
  std::string node;
  std::string remote_path;
  std::string local_path;
};

std::vector<Mount>& mounts() {
  static std::vector<Mount> list;
  return list;
}

std::optional<std::string> local_path_of(const char* node, const char* remote_path) {
  if (auto root = node_root(node)) return path_under_root(*root, remote_path);
  if (is_this_computer(node) && *remote_path) return std::string(remote_path);
  return std::nullopt;
}

}  // namespace

extern "C" int QARNMOUNT_filesystem_mount(const char* node, const char* remote_path,
                                          char* local_path, int flags) {
  if (!node || !*node || !remote_path || !local_path) return 0;
  auto local = local_path_of(node, remote_path);
  int result = local && local->size() < QARNMOUNT_PATH_SIZE ? 1 : 0;
  if (result) {
    std::memcpy(local_path, local->c_str(), local->size() + 1);
    mounts().push_back({node, remote_path, *local});
  }
  log_event("mount node=%s path=%s flags=%d result=%d local=%s", node, remote_path, flags, result,
            result ? local->c_str() : "");
  return result;
}

extern "C" int QARNMOUNT_unmount_all(void) {
  std::size_t released = mounts().size();
  mounts().clear();
  log_event("unmount_all released=%u", static_cast<unsigned>(released));
  return 0;
}
