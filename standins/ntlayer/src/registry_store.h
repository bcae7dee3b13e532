// How the stand-in registry lies on disk, under the directory that
// NTLAYER_REGISTRY names:
//
//   <root>/HKEY_LOCAL_MACHINE/SOFTWARE/Norvane/Perl/4.036/Parameters/%values
//
// One directory per key (the hives HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE and HKEY_USERS at the top), named after the key with the
// bytes that a host file name cannot or should not hold written as %XX (below
// 0x20, 0x7F and above, '/', '%', and a leading '.'). Key names are found
// without regard to letter case and keep the case they were created with.
//
// A key's values are the lines of its "%values" file, in the order they were
// first set:
//
//   <type> <name> <data>
//
// type is REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN,
// REG_LINK, REG_MULTI_SZ or REG_NONE, or any other type as a decimal number;
// name is "@" for the default (unnamed) value; name and data are the exact
// bytes, each byte outside '!' to '~' and each '%' (and an '@' name's '@')
// written as %XX. A REG_SZ value set with its terminator reads, for example:
//
//   REG_SZ PRIVLIB d:\lib1;d:\lib2%00
//
// Writers take an exclusive lock on the key's directory and replace the file
// whole, so that readers in other processes see one state or the other.
#pragma once
#include <string>
#include <vector>

#include "internal.h"

namespace ntlayer::registry {

struct Value {
  std::string name;
  DWORD type;
  std::string data;
};

// The directory of a hive, or empty when NTLAYER_REGISTRY is not set or the
// key is no predefined one.
std::string hive_directory(HKEY predefined);

// A key's directory name. A name whose escaped form is longer than a host
// file name may be (255 bytes) lies in "%~<16 hex digits>", a hash of the
// name as the registry compares it, with the name in the key's "%name" file,
// which record_key_name writes when the key is made.
std::string escape_key_name(const std::string& name);
std::string unescape_key_name(const std::string& file_name);
bool record_key_name(const std::string& key_dir, const std::string& name);

// The subkey directory whose name matches without regard to case, or empty.
std::string find_subkey(const std::string& key_dir, const std::string& name);
// Subkey names, in the registry's order (case-insensitive alphabetical).
std::vector<std::string> subkey_names(const std::string& key_dir);

// Reads the key's values; a key without a values file has none. False (with a
// system code) when the file cannot be read or is damaged.
bool read_values(const std::string& key_dir, std::vector<Value>* values, DWORD* error);
bool write_values(const std::string& key_dir, const std::vector<Value>& values, DWORD* error);

// One line of a values file, without its line end, and back.
std::string value_line(const Value& value);
bool parse_value_line(const std::string& line, Value* value);
// The %XX form of value fields, for other files of the same kind.
std::string escape_bytes(const std::string& bytes);
bool unescape_bytes(const std::string& text, std::string* bytes);

// A key's own files beside %values (%class, %security, %hive): read whole, and
// replaced whole as %values is. remove_key_files removes every one of them.
bool read_key_file(const std::string& key_dir, const std::string& name, std::string* bytes);
bool write_key_file(const std::string& key_dir, const std::string& name, const std::string& bytes,
                    DWORD* error);
bool remove_key_files(const std::string& key_dir);

// Text forms of value files, also used by the reg tool.
std::string type_name(DWORD type);
bool parse_type(const std::string& text, DWORD* type);

// A lock on a key's directory for one operation.
class KeyLock {
 public:
  KeyLock(const std::string& key_dir, bool exclusive);
  ~KeyLock();
  KeyLock(const KeyLock&) = delete;
  KeyLock& operator=(const KeyLock&) = delete;

 private:
  int fd_;
};

bool is_directory(const std::string& path);
long long modification_time(const std::string& path, long* nanoseconds);

}  // namespace ntlayer::registry
