// Hive files and other machines' registries.
//
// A hive file is a text file of our own: its first line "ntlayer hive 1", then
// each key of the saved tree in order, as a "key <path>" line (the path below
// the saved key, "\" for the saved key itself, %XX escapes as in values files),
// an optional "class <text>" line and its values in the values-file form.
// RegSaveKeyA writes one (the file must not exist); RegLoadKeyA makes a new key
// of HKEY_LOCAL_MACHINE or HKEY_USERS from one and remembers the file in the
// key's %hive file, RegUnLoadKeyA writes the tree back there and removes the
// key; RegRestoreKeyA replaces a key's values and subkeys by a file's content;
// RegReplaceKeyA puts a new file behind a loaded hive (the old one is kept
// under the name given), which the next load reads. Each needs the privileges
// that Windows asks for enabled in the token: the backup privilege to save,
// backup and restore for the others; without them ERROR_PRIVILEGE_NOT_HELD.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "registry_keys.h"
#include "registry_store.h"
#include "token.h"

namespace reg = ntlayer::registry;

namespace {

constexpr const char* kHiveHeader = "ntlayer hive 1";
constexpr const char* kHiveFile = "%hive";

struct HiveKey {
  std::string path;  // below the hive's root, "" for the root
  std::string key_class;
  std::vector<reg::Value> values;
};

bool file_exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

LSTATUS collect(const std::string& dir, const std::string& path, std::vector<HiveKey>* keys) {
  HiveKey key{path, {}, {}};
  reg::read_key_file(dir, "%class", &key.key_class);
  DWORD error = ERROR_SUCCESS;
  {
    reg::KeyLock lock(dir, false);
    if (!reg::read_values(dir, &key.values, &error)) return error;
  }
  keys->push_back(key);
  for (const std::string& name : reg::subkey_names(dir)) {
    LSTATUS status = collect(reg::find_subkey(dir, name), path + "\\" + name, keys);
    if (status != ERROR_SUCCESS) return status;
  }
  return ERROR_SUCCESS;
}

std::string hive_text(const std::vector<HiveKey>& keys) {
  std::string text = std::string(kHiveHeader) + "\n";
  for (const HiveKey& k : keys) {
    text += "key " + reg::escape_bytes(k.path.empty() ? "\\" : k.path) + "\n";
    if (!k.key_class.empty()) text += "class " + reg::escape_bytes(k.key_class) + "\n";
    for (const reg::Value& v : k.values) text += reg::value_line(v) + "\n";
  }
  return text;
}

LSTATUS write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return ntlayer::error_from_errno(errno);
  out << text;
  out.close();
  return out ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS read_hive(const std::string& path, std::vector<HiveKey>* keys) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return file_exists(path) ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
  std::string line;
  if (!std::getline(in, line) || line != kHiveHeader) return ERROR_NOT_REGISTRY_FILE;
  while (std::getline(in, line)) {
    std::string text;
    if (line.rfind("key ", 0) == 0) {
      if (!reg::unescape_bytes(line.substr(4), &text) || text.empty() || text[0] != '\\')
        return ERROR_REGISTRY_CORRUPT;
      keys->push_back(HiveKey{text == "\\" ? "" : text, {}, {}});
    } else if (keys->empty()) {
      return ERROR_REGISTRY_CORRUPT;
    } else if (line.rfind("class ", 0) == 0) {
      if (!reg::unescape_bytes(line.substr(6), &keys->back().key_class)) return ERROR_REGISTRY_CORRUPT;
    } else {
      reg::Value v;
      if (!reg::parse_value_line(line, &v)) return ERROR_REGISTRY_CORRUPT;
      keys->back().values.push_back(v);
    }
  }
  return keys->empty() || !keys->front().path.empty() ? ERROR_REGISTRY_CORRUPT : ERROR_SUCCESS;
}

// Removes a key's subkeys, values and class (its security and hive mark stay).
void clear_tree(const std::string& dir, bool remove_root) {
  for (const std::string& name : reg::subkey_names(dir)) clear_tree(reg::find_subkey(dir, name), true);
  if (remove_root) {
    reg::remove_key_files(dir);
    rmdir(dir.c_str());
    return;
  }
  unlink((dir + "/%values").c_str());
  unlink((dir + "/%class").c_str());
}

// Makes the keys of a hive below `dir`.
LSTATUS fill_tree(const std::string& dir, const std::vector<HiveKey>& keys) {
  for (const HiveKey& k : keys) {
    std::string key_dir = dir;
    std::vector<std::string> parts;
    if (!k.path.empty() && reg::subkey_parts(k.path.c_str() + 1, &parts) != ERROR_SUCCESS)
      return ERROR_REGISTRY_CORRUPT;
    for (const std::string& part : parts) {
      std::string next = reg::find_subkey(key_dir, part);
      if (next.empty()) {
        next = key_dir + "/" + reg::escape_key_name(part);
        if (!reg::make_key_directories(next) || !reg::record_key_name(next, part)) return ERROR_CANTWRITE;
      }
      key_dir = next;
    }
    DWORD error = ERROR_SUCCESS;
    if (!reg::make_key_directories(key_dir)) return ERROR_CANTWRITE;
    if (!k.key_class.empty() && !reg::write_key_file(key_dir, "%class", k.key_class, &error)) return error;
    if (!k.values.empty() && !reg::write_values(key_dir, k.values, &error)) return error;
  }
  return ERROR_SUCCESS;
}

bool privileges_for_restore() {
  return ntlayer::privilege_enabled(SE_BACKUP_NAME) && ntlayer::privilege_enabled(SE_RESTORE_NAME);
}

// The directory of a key that hives may be loaded below, and the one-part
// subkey name.
LSTATUS hive_parent(HKEY key, LPCSTR subkey, std::string* dir, std::string* name) {
  if (key != HKEY_LOCAL_MACHINE && key != HKEY_USERS) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> parts;
  if (!subkey || reg::subkey_parts(subkey, &parts) != ERROR_SUCCESS || parts.size() != 1)
    return ERROR_INVALID_PARAMETER;
  *name = parts[0];
  LSTATUS status = reg::key_directory(key, 0, dir);
  if (status == ERROR_SUCCESS && dir->empty()) status = ERROR_REGISTRY_IO_FAILED;
  return status;
}

std::string hive_file_of(const std::string& dir) {
  std::string file;
  return reg::read_key_file(dir, kHiveFile, &file) ? file : std::string();
}

}  // namespace

namespace ntlayer::registry {

bool is_hive_root(const std::string& dir) { return !hive_file_of(dir).empty(); }

}  // namespace ntlayer::registry

LSTATUS WINAPI RegConnectRegistryA(LPCSTR machine, HKEY key, PHKEY result) {
  ntlayer::ErrnoKeeper keep;
  if (!result) return ERROR_INVALID_PARAMETER;
  std::string name = machine ? machine : "";
  if (name.rfind("\\\\", 0) == 0) name.erase(0, 2);
  char own[256];
  DWORD size = sizeof own;
  bool local = name.empty() || (GetComputerNameA(own, &size) && ntlayer::equal_ignoring_case(name, own));
  if (!local) return ERROR_BAD_NETPATH;
  if (!reg::predefined_key(key)) return ERROR_INVALID_HANDLE;
  *result = key;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegSaveKeyA(HKEY key, LPCSTR file, const SECURITY_ATTRIBUTES*) {
  ntlayer::ErrnoKeeper keep;
  if (!ntlayer::privilege_enabled(SE_BACKUP_NAME)) return ERROR_PRIVILEGE_NOT_HELD;
  std::string dir;
  LSTATUS status = reg::key_directory(key, 0, &dir);
  if (status != ERROR_SUCCESS) return status;
  if (!file || !*file) return ERROR_INVALID_PARAMETER;
  if (dir.empty()) return ERROR_REGISTRY_IO_FAILED;
  if (file_exists(file)) return ERROR_ALREADY_EXISTS;
  std::vector<HiveKey> keys;
  if (!reg::is_directory(dir)) {
    keys.push_back(HiveKey{});  // a hive that was never written is an empty key
  } else if ((status = collect(dir, "", &keys)) != ERROR_SUCCESS) {
    return status;
  }
  return write_file(file, hive_text(keys));
}

LSTATUS WINAPI RegLoadKeyA(HKEY key, LPCSTR subkey, LPCSTR file) {
  ntlayer::ErrnoKeeper keep;
  if (!privileges_for_restore()) return ERROR_PRIVILEGE_NOT_HELD;
  std::string dir, name;
  LSTATUS status = hive_parent(key, subkey, &dir, &name);
  if (status != ERROR_SUCCESS) return status;
  if (!file || !*file) return ERROR_INVALID_PARAMETER;
  std::string existing;
  if (reg::subkey_directory(dir, subkey, &existing) == ERROR_SUCCESS) return ERROR_ALREADY_EXISTS;
  std::vector<HiveKey> keys;
  if ((status = read_hive(file, &keys)) != ERROR_SUCCESS) return status;
  char* absolute = realpath(file, nullptr);
  if (!absolute) return ntlayer::error_from_errno(errno);
  std::string path = absolute;
  std::free(absolute);
  std::string root = dir + "/" + reg::escape_key_name(name);
  if ((status = fill_tree(root, keys)) != ERROR_SUCCESS) {
    clear_tree(root, true);
    return status;
  }
  DWORD error = ERROR_SUCCESS;
  if (!reg::record_key_name(root, name)) error = ERROR_CANTWRITE;
  if (error != ERROR_SUCCESS || !reg::write_key_file(root, kHiveFile, path, &error)) {
    clear_tree(root, true);
    return error;
  }
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegUnLoadKeyA(HKEY key, LPCSTR subkey) {
  ntlayer::ErrnoKeeper keep;
  if (!privileges_for_restore()) return ERROR_PRIVILEGE_NOT_HELD;
  std::string dir, root, name;
  LSTATUS status = hive_parent(key, subkey, &dir, &name);
  if (status == ERROR_SUCCESS) status = reg::subkey_directory(dir, subkey, &root);
  if (status != ERROR_SUCCESS) return status;
  std::string file = hive_file_of(root);
  if (file.empty()) return ERROR_INVALID_PARAMETER;  // no hive of its own
  // Windows refuses to unload a hive in which a key is still open.
  if (reg::key_open_within(root)) return ERROR_ACCESS_DENIED;
  std::vector<HiveKey> keys;
  if ((status = collect(root, "", &keys)) != ERROR_SUCCESS) return status;
  if ((status = write_file(file, hive_text(keys))) != ERROR_SUCCESS) return status;
  clear_tree(root, true);
  return ERROR_SUCCESS;
}

namespace {

// NTLAYER_REGISTRY_LOG names a file that gets a line per restore with the
// flags it was given, which the stand-in otherwise does not act on.
void log_restore_flags(DWORD flags) {
  const char* path = std::getenv("NTLAYER_REGISTRY_LOG");
  if (!path || !*path) return;
  std::ofstream(path, std::ios::app) << "RegRestoreKeyA flags " << flags << "\n";
}

}  // namespace

LSTATUS WINAPI RegRestoreKeyA(HKEY key, LPCSTR file, DWORD flags) {
  ntlayer::ErrnoKeeper keep;
  log_restore_flags(flags);
  if (!privileges_for_restore()) return ERROR_PRIVILEGE_NOT_HELD;
  std::string dir;
  LSTATUS status = reg::key_directory(key, 0, &dir);
  if (status != ERROR_SUCCESS) return status;
  if (!file || !*file) return ERROR_INVALID_PARAMETER;
  if (dir.empty()) return ERROR_REGISTRY_IO_FAILED;
  std::vector<HiveKey> keys;
  if ((status = read_hive(file, &keys)) != ERROR_SUCCESS) return status;
  if (!reg::make_key_directories(dir)) return ERROR_CANTWRITE;
  clear_tree(dir, false);
  return fill_tree(dir, keys);
}

LSTATUS WINAPI RegReplaceKeyA(HKEY key, LPCSTR subkey, LPCSTR new_file, LPCSTR old_file) {
  ntlayer::ErrnoKeeper keep;
  if (!privileges_for_restore()) return ERROR_PRIVILEGE_NOT_HELD;
  std::string dir;
  LSTATUS status = reg::key_directory(key, 0, &dir);
  if (status == ERROR_SUCCESS && subkey && *subkey) status = reg::subkey_directory(dir, subkey, &dir);
  if (status != ERROR_SUCCESS) return status;
  if (!new_file || !*new_file || !old_file || !*old_file) return ERROR_INVALID_PARAMETER;
  std::string backing = hive_file_of(dir);
  if (backing.empty()) return ERROR_INVALID_PARAMETER;  // only a loaded hive has a file to replace
  std::vector<HiveKey> keys;
  if ((status = read_hive(new_file, &keys)) != ERROR_SUCCESS) return status;
  if (file_exists(old_file)) return ERROR_ALREADY_EXISTS;
  std::ifstream current(backing, std::ios::binary), replacement(new_file, std::ios::binary);
  std::stringstream old_text, new_text;
  old_text << current.rdbuf();
  new_text << replacement.rdbuf();
  if ((status = write_file(old_file, old_text.str())) != ERROR_SUCCESS) return status;
  return write_file(backing, new_text.str());
}
