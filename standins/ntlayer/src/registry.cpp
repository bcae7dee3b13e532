// The Reg* calls over the stand-in registry's files (registry_store.h).
//
// A handle that a call returns is a small number (0x100, 0x104, ...), reused
// after RegCloseKey, that names one open key with the access it was opened
// with; the predefined keys are open all the time with every right. Calls check
// the right they need (KEY_QUERY_VALUE to read values, KEY_SET_VALUE to change
// them, KEY_CREATE_SUB_KEY to create a subkey, KEY_ENUMERATE_SUB_KEYS to list
// subkeys) and fail with ERROR_ACCESS_DENIED without it. A key deleted while a
// handle is open gives ERROR_KEY_DELETED on that handle.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "registry_keys.h"
#include "registry_store.h"

namespace reg = ntlayer::registry;

namespace {

constexpr uintptr_t kFirstHandle = 0x100;
constexpr uintptr_t kHandleStep = 4;
constexpr size_t kMaxKeyNameLength = 255;

struct OpenKey {
  bool in_use = false;
  std::string dir;
  REGSAM access = 0;
};

std::mutex table_lock;
std::vector<OpenKey> open_keys;

bool is_predefined(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
         key == HKEY_USERS;
}

// The key a handle names: its directory and rights. A hive with no directory
// yet is an empty key; without NTLAYER_REGISTRY there is no registry at all
// (dir stays empty).
LSTATUS resolve(HKEY key, std::string* dir, REGSAM* access) {
  if (is_predefined(key)) {
    *dir = reg::hive_directory(key);
    *access = KEY_ALL_ACCESS;
    return ERROR_SUCCESS;
  }
  uintptr_t value = reinterpret_cast<uintptr_t>(key);
  std::lock_guard<std::mutex> hold(table_lock);
  if (value < kFirstHandle || (value - kFirstHandle) % kHandleStep != 0) return ERROR_INVALID_HANDLE;
  size_t index = (value - kFirstHandle) / kHandleStep;
  if (index >= open_keys.size() || !open_keys[index].in_use) return ERROR_INVALID_HANDLE;
  *dir = open_keys[index].dir;
  *access = open_keys[index].access;
  if (!reg::is_directory(*dir)) return ERROR_KEY_DELETED;
  return ERROR_SUCCESS;
}

// The key a handle names, when the handle carries the right asked for.
LSTATUS key_with_right(HKEY key, REGSAM right, std::string* dir) {
  REGSAM rights = 0;
  LSTATUS status = resolve(key, dir, &rights);
  if (status == ERROR_SUCCESS && right && !(rights & right)) status = ERROR_ACCESS_DENIED;
  return status;
}

HKEY new_handle(const std::string& dir, REGSAM access) {
  std::lock_guard<std::mutex> hold(table_lock);
  size_t index = 0;
  while (index < open_keys.size() && open_keys[index].in_use) ++index;
  if (index == open_keys.size()) open_keys.emplace_back();
  open_keys[index] = OpenKey{true, dir, access};
  return reinterpret_cast<HKEY>(kFirstHandle + index * kHandleStep);
}

// The parts of a subkey path; leading or doubled backslashes make it invalid,
// a trailing one is allowed.
LSTATUS split_path(LPCSTR subkey, std::vector<std::string>* parts) {
  parts->clear();
  if (!subkey || !*subkey) return ERROR_SUCCESS;
  std::string path = subkey;
  if (path.back() == '\\') path.pop_back();
  size_t start = 0;
  for (;;) {
    size_t end = path.find('\\', start);
    std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    if (part.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    parts->push_back(part);
    if (end == std::string::npos) return ERROR_SUCCESS;
    start = end + 1;
  }
}

bool make_directories(const std::string& path) {
  if (reg::is_directory(path)) return true;
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !make_directories(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && reg::is_directory(path));
}

// The existing key at `subkey` below the key `dir`.
LSTATUS find_path(std::string dir, LPCSTR subkey, std::string* found) {
  std::vector<std::string> parts;
  LSTATUS status = split_path(subkey, &parts);
  if (status != ERROR_SUCCESS) return status;
  if (dir.empty()) return ERROR_FILE_NOT_FOUND;
  for (const std::string& part : parts) {
    dir = reg::find_subkey(dir, part);
    if (dir.empty()) return ERROR_FILE_NOT_FOUND;
  }
  *found = dir;
  return ERROR_SUCCESS;
}

// A value name as the registry compares it.
bool same_name(const std::string& a, LPCSTR b) { return ntlayer::equal_ignoring_case(a, b ? b : ""); }

LSTATUS read_values(const std::string& dir, std::vector<reg::Value>* values) {
  values->clear();
  if (dir.empty()) return ERROR_SUCCESS;
  DWORD error = ERROR_SUCCESS;
  reg::KeyLock lock(dir, false);
  return reg::read_values(dir, values, &error) ? ERROR_SUCCESS : error;
}

// Copies bytes out with the registry's size rules: a null buffer asks only for
// the size; a short one gives ERROR_MORE_DATA and the size needed.
LSTATUS copy_out(const std::string& bytes, LPBYTE data, LPDWORD size) {
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(bytes.size());
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (data && needed) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

// Copies a name out: sizes count characters, the terminator is needed in the
// buffer but not counted in the size returned.
LSTATUS copy_name(const std::string& name, LPSTR buffer, LPDWORD size) {
  if (!buffer || !size) return ERROR_INVALID_PARAMETER;
  if (*size < name.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

FILETIME key_time(const std::string& dir) {
  long ns = 0, values_ns = 0;
  long long s = reg::modification_time(dir, &ns);
  long long vs = reg::modification_time(dir + "/%values", &values_ns);
  if (vs > s || (vs == s && values_ns > ns)) {
    s = vs;
    ns = values_ns;
  }
  return ntlayer::file_time_from_unix(s, ns);
}

// The values of the key a handle names, for a handle that may read them.
LSTATUS readable_values(HKEY key, std::string* dir, std::vector<reg::Value>* values) {
  LSTATUS status = key_with_right(key, KEY_QUERY_VALUE, dir);
  return status == ERROR_SUCCESS ? read_values(*dir, values) : status;
}

// A key's class text, kept in its %class file (none: the empty text).
std::string class_of(const std::string& dir) {
  std::string text;
  return dir.empty() || !reg::read_key_file(dir, "%class", &text) ? std::string() : text;
}

// Copies a class out with the registry's size rules: sizes count characters
// without the terminator, which the buffer needs room for.
LSTATUS class_out(const std::string& dir, LPSTR key_class, LPDWORD class_size) {
  if (!key_class || !class_size) return ERROR_SUCCESS;
  std::string text = class_of(dir);
  if (*class_size < text.size() + 1) {
    *class_size = static_cast<DWORD>(text.size());
    return ERROR_MORE_DATA;
  }
  std::memcpy(key_class, text.c_str(), text.size() + 1);
  *class_size = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

// Reads the key's values under its lock, lets `change` edit them, and writes
// them back when it returns ERROR_SUCCESS.
template <typename F>
LSTATUS change_values(const std::string& dir, F&& change) {
  reg::KeyLock lock(dir, true);
  std::vector<reg::Value> values;
  DWORD error = ERROR_SUCCESS;
  if (!reg::read_values(dir, &values, &error)) return error;
  LSTATUS status = change(values);
  if (status == ERROR_SUCCESS && !reg::write_values(dir, values, &error)) status = error;
  return status;
}

}  // namespace

LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD, REGSAM access, PHKEY result) {
  ntlayer::ErrnoKeeper keep;
  if (!result) return ERROR_INVALID_PARAMETER;
  std::string dir;
  LSTATUS status = key_with_right(key, 0, &dir);
  if (status == ERROR_SUCCESS) status = find_path(dir, subkey, &dir);
  if (status == ERROR_SUCCESS) *result = new_handle(dir, access);
  return status;
}

LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subkey, DWORD, LPSTR key_class, DWORD, REGSAM access,
                               const SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  ntlayer::ErrnoKeeper keep;
  if (!result || !subkey) return ERROR_INVALID_PARAMETER;
  std::string dir;
  REGSAM rights = 0;
  LSTATUS status = resolve(key, &dir, &rights);
  std::vector<std::string> parts;
  if (status == ERROR_SUCCESS) status = split_path(subkey, &parts);
  if (status != ERROR_SUCCESS) return status;
  if (dir.empty()) return ERROR_REGISTRY_IO_FAILED;
  bool created = false;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string next = reg::is_directory(dir) ? reg::find_subkey(dir, parts[i]) : std::string();
    if (next.empty()) {
      if (i == 0 && !(rights & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
      next = dir + "/" + reg::escape_key_name(parts[i]);
      if (!make_directories(next) || !reg::record_key_name(next, parts[i])) return ERROR_CANTWRITE;
      created = true;
      DWORD error = ERROR_SUCCESS;
      if (i + 1 == parts.size() && key_class && *key_class && !reg::write_key_file(next, "%class", key_class, &error))
        return error;
    }
    dir = next;
  }
  if (!make_directories(dir)) return ERROR_CANTWRITE;
  *result = new_handle(dir, access);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY key) {
  if (is_predefined(key)) return ERROR_SUCCESS;
  uintptr_t value = reinterpret_cast<uintptr_t>(key);
  std::lock_guard<std::mutex> hold(table_lock);
  if (value < kFirstHandle || (value - kFirstHandle) % kHandleStep != 0) return ERROR_INVALID_HANDLE;
  size_t index = (value - kFirstHandle) / kHandleStep;
  if (index >= open_keys.size() || !open_keys[index].in_use) return ERROR_INVALID_HANDLE;
  open_keys[index] = OpenKey{};
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegFlushKey(HKEY key) {
  ntlayer::ErrnoKeeper keep;
  std::string dir;
  return key_with_right(key, 0, &dir);  // every change is on disk when its call returns
}

LSTATUS WINAPI RegDeleteKeyA(HKEY key, LPCSTR subkey) {
  ntlayer::ErrnoKeeper keep;
  if (!subkey) return ERROR_INVALID_PARAMETER;
  if (!*subkey && is_predefined(key)) return ERROR_ACCESS_DENIED;
  std::string dir;
  LSTATUS status = key_with_right(key, 0, &dir);
  if (status == ERROR_SUCCESS) status = find_path(dir, subkey, &dir);
  if (status != ERROR_SUCCESS) return status;
  if (!reg::subkey_names(dir).empty()) return ERROR_ACCESS_DENIED;  // only a leaf can go
  if (reg::is_hive_root(dir)) return ERROR_ACCESS_DENIED;  // RegUnLoadKeyA removes a loaded hive
  reg::KeyLock lock(dir, true);
  if (!reg::remove_key_files(dir)) return ERROR_ACCESS_DENIED;
  if (rmdir(dir.c_str()) != 0) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data,
                                LPDWORD size) {
  ntlayer::ErrnoKeeper keep;
  std::string dir;
  std::vector<reg::Value> values;
  LSTATUS status = readable_values(key, &dir, &values);
  if (status != ERROR_SUCCESS) return status;
  for (const reg::Value& v : values) {
    if (!same_name(v.name, name)) continue;
    if (type) *type = v.type;
    return copy_out(v.data, data, size);
  }
  return ERROR_FILE_NOT_FOUND;
}

LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  ntlayer::ErrnoKeeper keep;
  std::string dir;
  LSTATUS status = key_with_right(key, KEY_SET_VALUE, &dir);
  if (status != ERROR_SUCCESS) return status;
  if (!data && size) return ERROR_NOACCESS;
  if (dir.empty()) return ERROR_REGISTRY_IO_FAILED;
  if (!make_directories(dir)) return ERROR_CANTWRITE;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  return change_values(dir, [&](std::vector<reg::Value>& values) {
    for (reg::Value& v : values) {
      if (same_name(v.name, name)) {
        v.type = type;
        v.data = bytes;
        return ERROR_SUCCESS;
      }
    }
    values.push_back(reg::Value{name ? name : "", type, bytes});
    return ERROR_SUCCESS;
  });
}

LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR name) {
  ntlayer::ErrnoKeeper keep;
  std::string dir;
  LSTATUS status = key_with_right(key, KEY_SET_VALUE, &dir);
  if (status != ERROR_SUCCESS) return status;
  if (dir.empty() || !reg::is_directory(dir)) return ERROR_FILE_NOT_FOUND;
  return change_values(dir, [&](std::vector<reg::Value>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
      if (same_name(values[i].name, name)) {
        values.erase(values.begin() + static_cast<long>(i));
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD,
                             LPSTR key_class, LPDWORD class_size, PFILETIME last_write_time) {
  ntlayer::ErrnoKeeper keep;
  std::string dir;
  LSTATUS status = key_with_right(key, KEY_ENUMERATE_SUB_KEYS, &dir);
  if (status != ERROR_SUCCESS) return status;
  std::vector<std::string> names = dir.empty() ? std::vector<std::string>() : reg::subkey_names(dir);
  if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
  if ((status = copy_name(names[index], name, name_size)) != ERROR_SUCCESS) return status;
  std::string subkey_dir = reg::find_subkey(dir, names[index]);
  if ((status = class_out(subkey_dir, key_class, class_size)) != ERROR_SUCCESS) return status;
  if (last_write_time) *last_write_time = key_time(subkey_dir);
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD,
                             LPDWORD type, LPBYTE data, LPDWORD data_size) {
  ntlayer::ErrnoKeeper keep;
  std::string dir;
  std::vector<reg::Value> values;
  LSTATUS status = readable_values(key, &dir, &values);
  if (status != ERROR_SUCCESS) return status;
  if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
  const reg::Value& v = values[index];
  if ((status = copy_name(v.name, name, name_size)) != ERROR_SUCCESS) return status;
  if (type) *type = v.type;
  return copy_out(v.data, data, data_size);
}

LSTATUS WINAPI RegQueryInfoKeyA(HKEY key, LPSTR key_class, LPDWORD class_size, LPDWORD,
                                LPDWORD subkeys, LPDWORD max_subkey_len, LPDWORD max_class_len,
                                LPDWORD values_count, LPDWORD max_value_name_len,
                                LPDWORD max_value_len, LPDWORD security_descriptor_size,
                                PFILETIME last_write_time) {
  ntlayer::ErrnoKeeper keep;
  std::string dir;
  std::vector<reg::Value> values;
  LSTATUS status = readable_values(key, &dir, &values);
  if (status != ERROR_SUCCESS) return status;
  std::vector<std::string> names = dir.empty() ? std::vector<std::string>() : reg::subkey_names(dir);
  if ((status = class_out(dir, key_class, class_size)) != ERROR_SUCCESS) return status;
  DWORD longest_key = 0, longest_class = 0, longest_name = 0, longest_data = 0;
  for (const std::string& n : names) {
    longest_key = std::max<DWORD>(longest_key, static_cast<DWORD>(n.size()));
    longest_class = std::max<DWORD>(longest_class, static_cast<DWORD>(class_of(reg::find_subkey(dir, n)).size()));
  }
  for (const reg::Value& v : values) {
    longest_name = std::max<DWORD>(longest_name, static_cast<DWORD>(v.name.size()));
    longest_data = std::max<DWORD>(longest_data, static_cast<DWORD>(v.data.size()));
  }
  if (subkeys) *subkeys = static_cast<DWORD>(names.size());
  if (max_subkey_len) *max_subkey_len = longest_key;
  if (max_class_len) *max_class_len = longest_class;
  if (values_count) *values_count = static_cast<DWORD>(values.size());
  if (max_value_name_len) *max_value_name_len = longest_name;
  if (max_value_len) *max_value_len = longest_data;
  if (security_descriptor_size) *security_descriptor_size = reg::full_descriptor_size(dir);
  if (last_write_time) *last_write_time = dir.empty() ? FILETIME{} : key_time(dir);
  return ERROR_SUCCESS;
}

namespace ntlayer::registry {

bool predefined_key(HKEY key) { return is_predefined(key); }
LSTATUS key_directory(HKEY key, REGSAM right, std::string* dir) { return key_with_right(key, right, dir); }

bool key_open_within(const std::string& dir) {
  std::lock_guard<std::mutex> hold(table_lock);
  for (const OpenKey& k : open_keys) {
    if (!k.in_use || k.dir.compare(0, dir.size(), dir) != 0) continue;
    if (k.dir.size() == dir.size() || k.dir[dir.size()] == '/') return true;
  }
  return false;
}
LSTATUS subkey_directory(const std::string& dir, LPCSTR subkey, std::string* found) {
  return find_path(dir, subkey, found);
}
LSTATUS subkey_parts(LPCSTR subkey, std::vector<std::string>* parts) { return split_path(subkey, parts); }
bool make_key_directories(const std::string& dir) { return make_directories(dir); }

}  // namespace ntlayer::registry
