// reg: sets, shows and removes values and keys of the stand-in registry from a
// shell, in the manner of the Windows command of that name:
//
//   reg add    KEY [/v NAME | /ve] [/t TYPE] [/d DATA] [/f]
//   reg query  KEY [/v NAME | /ve]
//   reg delete KEY [/v NAME | /ve] [/f]
//
// KEY begins with HKLM, HKCU, HKU or HKCR (or the hive's full name). TYPE is
// REG_SZ (the default), REG_EXPAND_SZ, REG_MULTI_SZ (DATA's "\0" separates the
// texts), REG_DWORD (a decimal or 0x number) or REG_BINARY (hex digits). String
// data is stored with its terminator. Exit status 0 on success, 1 on failure.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ntlayer/win32.h"
#include "../src/registry_store.h"

namespace {

// The command line after parsing. has_name tells /ve, which selects the default value by an empty
// name, from no selection at all, which means the whole key. The key stays as typed, because query
// prints it back.
struct Options {
  std::string verb, key;
  bool has_name = false;
  std::string name;
  std::string type = "REG_SZ";
  std::string data;
};

int usage() {
  std::fprintf(stderr,
               "usage: reg add KEY [/v NAME | /ve] [/t TYPE] [/d DATA] [/f]\n"
               "       reg query KEY [/v NAME | /ve]\n"
               "       reg delete KEY [/v NAME | /ve] [/f]\n");
  return 1;
}

// Splits at the first backslash: "HKLM\SOFTWARE\X" gives the hive HKLM and the path "SOFTWARE\X".
// Without a backslash the whole text is the hive and the path is empty. The path is written even
// when the hive is unknown, the root only on a match.
bool split_key(const std::string& full, HKEY* root, std::string* path) {
  static const struct {
    const char* short_name;
    const char* long_name;
    HKEY key;
  } kHives[] = {{"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                {"HKU", "HKEY_USERS", HKEY_USERS},
                {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}};
  std::string head = full.substr(0, full.find('\\'));
  *path = head.size() < full.size() ? full.substr(head.size() + 1) : "";
  for (const auto& hive : kHives) {
    if (ntlayer::equal_ignoring_case(head, hive.short_name) ||
        ntlayer::equal_ignoring_case(head, hive.long_name)) {
      *root = hive.key;
      return true;
    }
  }
  return false;
}

// The system's texts bring their own line end, so the format adds none and the fallback text
// carries one. Returns 1 so that callers can pass it on as the exit status.
int fail(const char* what, LSTATUS status) {
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 static_cast<DWORD>(status), 0, text, sizeof text, nullptr);
  std::fprintf(stderr, "reg: %s: %s", what, *text ? text : "failed\n");
  return 1;
}

// Turns the text of /d into the bytes to store, and returns false when the type is unknown or the
// data do not fit it. The binary and multi-string branches append, so the caller must pass an
// empty string.
bool encode(const std::string& type_text, const std::string& data, DWORD* type, std::string* bytes) {
  if (!ntlayer::registry::parse_type(type_text, type)) return false;
  if (*type == REG_DWORD || *type == REG_DWORD_BIG_ENDIAN) {
    char* end = nullptr;
    // Base 0 takes 258 and 0x102 alike. The check below refuses empty text, trailing characters
    // and anything over 32 bits; "-1" wraps to a huge number and is refused as well.
    unsigned long long n = std::strtoull(data.c_str(), &end, 0);
    if (data.empty() || *end || n > 0xFFFFFFFFULL) return false;
    // Shifting fixes the order at low byte first whatever the host's own order: 258 becomes 2, 1,
    // 0, 0.
    unsigned char b[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                          static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    if (*type == REG_DWORD_BIG_ENDIAN) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
    bytes->assign(reinterpret_cast<char*>(b), 4);
  } else if (*type == REG_BINARY) {
    if (data.size() % 2) return false;
    for (size_t i = 0; i < data.size(); i += 2) {
      // Each pair gets its own terminator so that strtol reads two digits and no more. "0A" gives
      // 10, while "0G" stops at the G and is refused.
      char pair[3] = {data[i], data[i + 1], 0};
      char* end = nullptr;
      long v = std::strtol(pair, &end, 16);
      if (*end) return false;
      *bytes += static_cast<char>(v);
    }
  } else if (*type == REG_MULTI_SZ) {
    // The separator is two typed characters, a backslash and a 0. For a\0b the first text ends at
    // 1 and the next starts at 3, giving a, zero, b, zero; the zero after the loop closes the
    // list, 5 bytes in all.
    for (size_t start = 0;;) {
      size_t sep = data.find("\\0", start);
      *bytes += data.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
      *bytes += '\0';
      if (sep == std::string::npos) break;
      start = sep + 2;
    }
    *bytes += '\0';
  } else {
    *bytes = data;
    *bytes += '\0';
  }
  return true;
}

// The reverse of encode, for printing. A number type whose value is not 4 bytes long falls through
// to the hex digits at the end, so odd data are still shown.
std::string shown(DWORD type, const std::string& bytes) {
  std::string out;
  if ((type == REG_DWORD || type == REG_DWORD_BIG_ENDIAN) && bytes.size() == 4) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // The top byte is widened before its shift, because shifting it by 24 as an int could reach
    // the sign bit.
    unsigned long n = type == REG_DWORD ? b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned long>(b[3]) << 24
                                        : b[3] | b[2] << 8 | b[1] << 16 | static_cast<unsigned long>(b[0]) << 24;
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", n);
    return text;
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    // Removes all the closing zeros, so those still inside are separators: the bytes a, 0, b, 0, 0
    // print as a\0b.
    std::string text = bytes;
    while (!text.empty() && text.back() == '\0') text.pop_back();
    for (char c : text) out += c ? std::string(1, c) : std::string("\\0");
    return out;
  }
  static const char* kHex = "0123456789ABCDEF";
  for (unsigned char c : bytes) out += kHex[c >> 4], out += kHex[c & 15];
  return out;
}

// Reads each value with two calls on the same index, the first for its name and size, the second
// for its bytes. Subkeys are listed only when no value was selected.
int query(HKEY key, const Options& o) {
  std::printf("\n%s\n", o.key.c_str());
  for (DWORD i = 0;; ++i) {
    char name[16384];
    DWORD name_size = sizeof name, type = 0, data_size = 0;
    LSTATUS status = RegEnumValueA(key, i, name, &name_size, nullptr, &type, nullptr, &data_size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return fail("cannot list the values", status);
    if (o.has_name && !ntlayer::equal_ignoring_case(name, o.name)) continue;
    std::string data(data_size, '\0');
    // The first call left the name's length here, so the capacity is restored. data_size still
    // holds the size just reported, which is also the capacity of the string.
    name_size = sizeof name;
    status = RegEnumValueA(key, i, name, &name_size, nullptr, &type,
                           reinterpret_cast<LPBYTE>(data.data()), &data_size);
    if (status != ERROR_SUCCESS) return fail("cannot read a value", status);
    data.resize(data_size);
    std::printf("    %s    %s    %s\n", *name ? name : "(Default)",
                ntlayer::registry::type_name(type).c_str(), shown(type, data).c_str());
  }
  if (!o.has_name) {
    for (DWORD i = 0;; ++i) {
      char name[256];
      DWORD name_size = sizeof name;
      if (RegEnumKeyExA(key, i, name, &name_size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      std::printf("%s\\%s\n", o.key.c_str(), name);
    }
  }
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("NTLAYER_REGISTRY")) {
    std::fprintf(stderr, "reg: NTLAYER_REGISTRY must name the registry's directory\n");
    return 1;
  }
  if (argc < 3) return usage();
  Options o;
  o.verb = argv[1];
  o.key = argv[2];
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    // An option that lacks its argument fails this test, matches no branch below and ends in the
    // usage text.
    bool has_next = i + 1 < argc;
    if ((a == "/v" || a == "-v") && has_next) {
      o.has_name = true, o.name = argv[++i];
    } else if (a == "/ve" || a == "-ve") {
      o.has_name = true, o.name.clear();
    } else if ((a == "/t" || a == "-t") && has_next) {
      o.type = argv[++i];
    } else if ((a == "/d" || a == "-d") && has_next) {
      o.data = argv[++i];
    } else if (a != "/f" && a != "-f") {
      return usage();
    }
  }
  HKEY root{};
  std::string path;
  if (!split_key(o.key, &root, &path)) return usage();
  HKEY key{};
  if (o.verb == "add") {
    // Creating also opens a key that exists, so add works on old and new keys alike, and without
    // /v or /ve it only makes sure that the key is there.
    LSTATUS status = RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return fail("cannot create the key", status);
    // From here failures go into rc instead of returning, so that the key is closed on each path.
    int rc = 0;
    if (o.has_name) {
      DWORD type = 0;
      std::string bytes;
      if (!encode(o.type, o.data, &type, &bytes)) {
        std::fprintf(stderr, "reg: the data do not suit the type %s\n", o.type.c_str());
        rc = 1;
      } else if ((status = RegSetValueExA(key, o.name.c_str(), 0, type,
                                          reinterpret_cast<const BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()))) != ERROR_SUCCESS) {
        rc = fail("cannot set the value", status);
      }
    }
    RegCloseKey(key);
    return rc;
  }
  LSTATUS status = RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key);
  if (status != ERROR_SUCCESS) return fail("cannot open the key", status);
  int rc = 0;
  if (o.verb == "query") {
    rc = query(key, o);
  } else if (o.verb == "delete") {
    // An empty subkey name makes the call delete the key that the handle itself stands for. The
    // handle still has to be closed afterwards.
    status = o.has_name ? RegDeleteValueA(key, o.name.c_str()) : RegDeleteKeyA(key, "");
    if (status != ERROR_SUCCESS) rc = fail("cannot delete", status);
  } else {
    rc = usage();
  }
  RegCloseKey(key);
  return rc;
}
