// The stand-in registry's files (the layout is described in registry_store.h).
#include "registry_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ntlayer::registry {
namespace {

// Keeps each registry key as a directory whose subkeys are subdirectories and whose own data sits
// in files with names starting with %. Key names and value fields pass through the %XX escaping
// here, so any bytes fit into file names and text lines. Value reads go through parse_value_line,
// and writes through value_line and then write_key_file, which swaps in a finished file. Reading
// and writing take no lock themselves: a caller that needs a steady view holds a KeyLock on the
// key's directory around the calls.
constexpr const char* kValuesFile = "%values";
constexpr const char* kNameFile = "%name";
// The ~ is no hex digit, so unescape fails on such a name and it can't be mistaken for an escaped
// key name.
constexpr const char* kLongNamePrefix = "%~";  // no escape begins so
constexpr size_t kLongestFileName = 255;
constexpr const char* kHexDigits = "0123456789ABCDEF";

// Takes lower-case digits too, although append_escaped writes upper case; -1 marks any other
// character.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void append_escaped(std::string* out, unsigned char c) {
  *out += '%';
  *out += kHexDigits[c >> 4];
  *out += kHexDigits[c & 15];
}

// %XX back to bytes; false on a malformed escape.
bool unescape(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    // Both digits must be there: "%4" has size 2, so at i = 0 the test 2 >= 2 rejects it, while
    // "%41" passes and gives "A".
    if (i + 2 >= text.size()) return false;
    int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

std::string escape_field(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // Space and control bytes count as outside this range, so an escaped field holds no whitespace
    // and parse_value_line can split on it. Escaping % itself keeps the result reversible.
    if (c < '!' || c > '~' || c == '%') {
      append_escaped(&out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The index is the type's number, which type_name and parse_type both rely on, so the order must
// stay.
const char* const kTypeNames[] = {"REG_NONE",  "REG_SZ",   "REG_EXPAND_SZ",
                                  "REG_BINARY", "REG_DWORD", "REG_DWORD_BIG_ENDIAN",
                                  "REG_LINK",  "REG_MULTI_SZ"};

}  // namespace

// An empty result means that NTLAYER_REGISTRY is unset or empty, or that the handle is none of the
// four roots. With "/r" or "/r/", HKEY_USERS gives "/r/HKEY_USERS".
std::string hive_directory(HKEY predefined) {
  const char* root = std::getenv("NTLAYER_REGISTRY");
  if (!root || !*root) return {};
  const char* hive = nullptr;
  if (predefined == HKEY_CLASSES_ROOT) hive = "HKEY_CLASSES_ROOT";
  if (predefined == HKEY_CURRENT_USER) hive = "HKEY_CURRENT_USER";
  if (predefined == HKEY_LOCAL_MACHINE) hive = "HKEY_LOCAL_MACHINE";
  if (predefined == HKEY_USERS) hive = "HKEY_USERS";
  if (!hive) return {};
  std::string dir = root;
  if (dir.back() != '/') dir += '/';
  return dir + hive;
}

std::string escape_key_name(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // A dot is escaped only in front, because subkey_names skips entries starting with one: ".a"
    // becomes "%2Ea", but "a.b" stays.
    if (c < 0x20 || c >= 0x7F || c == '/' || c == '%' || (i == 0 && c == '.')) {
      append_escaped(&out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit applies to the escaped length, so 100 bytes of 0x80 make 300 characters and take the
  // long form.
  if (out.size() <= kLongestFileName) return out;
  // Too long for a host file name: the hash of the name as the registry
  // compares it, the name itself in the key's %name file.
  uint64_t hash = 14695981039346656037ull;
  // Upper-casing first gives spellings that differ only in case the same directory name.
  for (char c : upper_ascii(name)) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  std::string long_form = kLongNamePrefix;
  for (int shift = 60; shift >= 0; shift -= 4) long_form += kHexDigits[(hash >> shift) & 15];
  return long_form;
}

std::string unescape_key_name(const std::string& file_name) {
  std::string out;
  return unescape(file_name, &out) ? out : std::string();
}

// Does nothing for short names, which can be recovered from the directory name. For a long one the
// directory must already exist, since %name is written inside it; without that file subkey_names
// would leave the key out.
bool record_key_name(const std::string& key_dir, const std::string& name) {
  size_t slash = key_dir.rfind('/');
  if (key_dir.compare(slash + 1, std::strlen(kLongNamePrefix), kLongNamePrefix) != 0) return true;
  DWORD error = ERROR_SUCCESS;
  return write_key_file(key_dir, kNameFile, name, &error);
}

namespace {

// The key name that a subkey's directory stands for; empty when it is none.
std::string name_of_entry(const std::string& key_dir, const char* file_name) {
  if (std::strncmp(file_name, kLongNamePrefix, std::strlen(kLongNamePrefix)) != 0) return unescape_key_name(file_name);
  std::string name;
  return read_key_file(key_dir + "/" + file_name, kNameFile, &name) ? name : std::string();
}

}  // namespace

std::vector<std::string> subkey_names(const std::string& key_dir) {
  std::vector<std::string> names;
  DIR* dir = opendir(key_dir.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    // "." and ".." are no keys (a key's leading '.' is escaped), and the key's
    // own files (%values) have names that are no escaped key name.
    const char* n = entry->d_name;
    if (n[0] == '.') continue;
    std::string name = name_of_entry(key_dir, n);
    // Files such as %values drop out because "%va" is no valid escape, which leaves the name
    // empty.
    if (name.empty() || !is_directory(key_dir + "/" + n)) continue;
    names.push_back(name);
  }
  closedir(dir);
  // readdir gives no fixed order; sorting by the upper-cased name makes the listing independent of
  // case and of the file system.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return upper_ascii(a) < upper_ascii(b);
  });
  return names;
}

std::string find_subkey(const std::string& key_dir, const std::string& name) {
  const std::string file_name = escape_key_name(name);
  std::string exact = key_dir + "/" + file_name;
  // The quick path needs no listing. Comparing the stored name as well matters for long names,
  // where two different ones could share a hash.
  if (is_directory(exact) && equal_ignoring_case(name_of_entry(key_dir, file_name.c_str()), name)) return exact;
  // Short names keep their case on disk, so looking up "software" finds a directory "Software"
  // only through this scan.
  for (const std::string& candidate : subkey_names(key_dir)) {
    if (equal_ignoring_case(candidate, name)) return key_dir + "/" + escape_key_name(candidate);
  }
  return {};
}

std::string type_name(DWORD type) {
  if (type < sizeof kTypeNames / sizeof kTypeNames[0]) return kTypeNames[type];
  return std::to_string(type);
}

bool parse_type(const std::string& text, DWORD* type) {
  for (DWORD t = 0; t < sizeof kTypeNames / sizeof kTypeNames[0]; ++t) {
    if (text == kTypeNames[t]) {
      *type = t;
      return true;
    }
  }
  // Types without a name are stored as decimal digits, so "11" reads as 11; a sign or a space is
  // refused.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  unsigned long long n = std::strtoull(text.c_str(), nullptr, 10);
  // strtoull returns its largest value on overflow, so overlong numbers are refused here too.
  if (n > 0xFFFFFFFFULL) return false;
  *type = static_cast<DWORD>(n);
  return true;
}

bool read_values(const std::string& key_dir, std::vector<Value>* values, DWORD* error) {
  values->clear();
  std::string path = key_dir + "/" + kValuesFile;
  struct stat st {};
  // A key without a %values file simply has no values, which is a success and not an error.
  if (stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = ERROR_CANTREAD;
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    Value v;
    if (!parse_value_line(line, &v)) {
      *error = ERROR_REGISTRY_CORRUPT;
      return false;
    }
    values->push_back(std::move(v));
  }
  return true;
}

std::string value_line(const Value& v) {
  // "@" stands for the unnamed value, so a value really named "@" is written as "%40" to stay
  // distinct.
  std::string name = v.name.empty() ? "@" : v.name == "@" ? "%40" : escape_field(v.name);
  return type_name(v.type) + " " + name + " " + escape_field(v.data);
}

bool parse_value_line(const std::string& line, Value* v) {
  std::istringstream fields(line);
  std::string type_text, name_text, data_text;
  fields >> type_text >> name_text >> data_text;  // an empty value has no data field
  v->name.clear();
  return parse_type(type_text, &v->type) && !name_text.empty() &&
         (name_text == "@" || unescape(name_text, &v->name)) && unescape(data_text, &v->data);
}

std::string escape_bytes(const std::string& bytes) { return escape_field(bytes); }

bool unescape_bytes(const std::string& text, std::string* bytes) { return unescape(text, bytes); }

bool write_values(const std::string& key_dir, const std::vector<Value>& values, DWORD* error) {
  std::string text = "# ntlayer registry key values: <type> <name> <data>, %XX escapes\n";
  for (const Value& v : values) text += value_line(v) + "\n";
  return write_key_file(key_dir, kValuesFile, text, error);
}

bool write_key_file(const std::string& key_dir, const std::string& name, const std::string& text, DWORD* error) {
  std::string final_path = key_dir + "/" + name;
  // The temporary file lies in the same directory, so the rename stays within one file system and
  // readers see either the old content or the new. The process id keeps processes from sharing a
  // temporary file.
  std::string temp_path = final_path + "." + std::to_string(getpid());
  int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    // An interrupted write is retried from the same offset; a short write advances `done` and the
    // loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (ok && rename(temp_path.c_str(), final_path.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(temp_path.c_str());
    *error = ERROR_CANTWRITE;
  }
  return ok;
}

bool read_key_file(const std::string& key_dir, const std::string& name, std::string* bytes) {
  std::ifstream in(key_dir + "/" + name, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return true;
}

bool remove_key_files(const std::string& key_dir) {
  DIR* dir = opendir(key_dir.c_str());
  if (!dir) return false;
  bool ok = true;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '%') continue;  // a key's own files (subkeys are directories)
    std::string path = key_dir + "/" + entry->d_name;
    // Escaped subkeys such as "%2Ea" also start with %, so directories are passed over.
    if (!is_directory(path) && unlink(path.c_str()) != 0) ok = false;
  }
  closedir(dir);
  return ok;
}

// The lock is on the directory because write_key_file replaces the files, and a lock on a replaced
// file would no longer exclude anyone. If the directory can't be opened, no lock is taken, so
// RegSetKeySecurity makes it first. Each KeyLock opens its own descriptor, so a second exclusive
// one on the same key blocks even within one process.
KeyLock::KeyLock(const std::string& key_dir, bool exclusive)
    : fd_(open(key_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ >= 0) {
    while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
    }
  }
}

KeyLock::~KeyLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) close(fd_);
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives whole seconds, with the remainder in `nanoseconds`; both are 0 when the path can't be
// examined.
long long modification_time(const std::string& path, long* nanoseconds) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    *nanoseconds = 0;
    return 0;
  }
  *nanoseconds = st.st_mtim.tv_nsec;
  return st.st_mtim.tv_sec;
}

}  // namespace ntlayer::registry
