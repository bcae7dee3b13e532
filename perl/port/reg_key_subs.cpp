// The key subroutines: connecting, creating, opening, enumerating subkeys and
// querying a key's counts and sizes.
#include <cstring>

#include "interp_services.h"
#include "nt_platform.h"
#include "reg_args.h"
#include "reg_subs.h"
#include "usersub.h"

namespace {

constexpr DWORD kNameBufferSize = 512;
constexpr DWORD kClassBufferSize = 512;
constexpr DWORD kSecurityRecordSize = 12;  // the script's form: length, descriptor, inherit flag

// A file time (UTC) as seconds since 1970, signed 32-bit; -1 outside that range.
double seconds_of(const FILETIME& time) {
  unsigned long long ticks = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  long long seconds = static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
  return seconds < INT32_MIN || seconds > INT32_MAX ? -1.0 : static_cast<double>(seconds);
}

// A key the system opened for the script, closed again unless its number
// reaches the script's variable: when a number cannot carry it, or when the
// outputs end in a fatal error (a read-only variable), nothing else could.
class ReturnedKey {
 public:
  explicit ReturnedKey(HKEY key) : key_(key) {}
  ~ReturnedKey() {
    if (key_) RegCloseKey(key_);
  }
  ReturnedKey(const ReturnedKey&) = delete;
  ReturnedKey& operator=(const ReturnedKey&) = delete;
  bool fits() const { return handle_fits(reinterpret_cast<uintptr_t>(key_)); }
  void store(PortScalar* scalar) {
    set_unsigned(scalar, handle_word(reinterpret_cast<uintptr_t>(key_)));
    key_ = nullptr;
  }

 private:
  HKEY key_;
};

// A returned key into the script's variable; ERROR_INVALID_HANDLE, the key
// closed, when a number cannot carry it.
LSTATUS hand_over(HKEY key, PortScalar* scalar) {
  ReturnedKey returned(key);
  if (!returned.fits()) return ERROR_INVALID_HANDLE;
  returned.store(scalar);
  return ERROR_SUCCESS;
}

// $security of RegCreateKeyEx: a number (only 0, no record, is meaningful)
// or the script's 12-byte record, of which only the inherit flag is taken.
// False for anything else.
bool security_of(PortScalar* scalar, SECURITY_ATTRIBUTES* record, bool* has_record) {
  const InterpServices& in = interp();
  *has_record = false;
  if (in.has_numeric_value(scalar)) return word_of(scalar) == 0;
  size_t length = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.byte_value(scalar, &length));
  if (length < kSecurityRecordSize || little_endian_word(bytes + 4) != 0) return false;
  *record = SECURITY_ATTRIBUTES{};
  record->nLength = sizeof *record;
  record->lpSecurityDescriptor = nullptr;
  record->bInheritHandle = static_cast<BOOL>(little_endian_word(bytes + 8));
  *has_record = true;
  return true;
}

}  // namespace

void us_RegConnectRegistry(int count, PortScalar** slots) {
  if (count != 3) usage_error("usage: &RegConnectRegistry($machine, $hkey, $handle)\n");
  std::string machine = text_of(slots[1]);
  HKEY key = key_of<HKEY>(slots[2]);
  HKEY result = nullptr;
  LSTATUS status = RegConnectRegistryA(machine.c_str(), key, &result);
  if (status == ERROR_SUCCESS) status = hand_over(result, slots[3]);
  report(slots, status);
}

void us_RegCreateKey(int index, int count, PortScalar** slots) {
  const char* name = usersub_names[index];
  HKEY result = nullptr;
  DWORD disposition = 0;
  if (index == kRegCreateKey) {
    if (count != 3) usage_error("usage: &%s($hkey, $subkey, $handle)\n", name);
    HKEY key = key_of<HKEY>(slots[1]);
    std::string subkey = text_of(slots[2]);
    LSTATUS status = RegCreateKeyExA(key, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &result,
                                     &disposition);
    if (status == ERROR_SUCCESS) status = hand_over(result, slots[3]);
    report(slots, status);
    return;
  }
  if (count != 9)
    usage_error("usage: &%s($hkey, $subkey, $reserved, $class, $options, $sam, $security, $handle, $disposition)\n",
                name);
  HKEY key = key_of<HKEY>(slots[1]);
  std::string subkey = text_of(slots[2]);
  std::string key_class = text_of(slots[4]);
  DWORD options = word_of(slots[5]);
  REGSAM sam = word_of(slots[6]);
  SECURITY_ATTRIBUTES record{};
  bool has_record = false;
  if (!security_of(slots[7], &record, &has_record)) {
    report(slots, ERROR_INVALID_PARAMETER);
    return;
  }
  LSTATUS status = RegCreateKeyExA(key, subkey.c_str(), 0, key_class.data(), options, sam,
                                   has_record ? &record : nullptr, &result, &disposition);
  if (status == ERROR_SUCCESS) {
    ReturnedKey returned(result);
    if (!returned.fits()) status = ERROR_INVALID_HANDLE;
    if (status == ERROR_SUCCESS) {
      // $security keeps the script's 12-byte record (a longer string is cut to it).
      if (has_record && interp().string_length(slots[7]) > kSecurityRecordSize) {
        std::string bytes(interp().byte_value(slots[7], nullptr), kSecurityRecordSize);
        interp().set_bytes(slots[7], bytes.data(), bytes.size());
      }
      returned.store(slots[8]);
      set_unsigned(slots[9], disposition);
    }
  }
  report(slots, status);
}

void us_RegOpenKey(int index, int count, PortScalar** slots) {
  bool extended = index == kRegOpenKeyEx;
  if (!extended && count != 3) usage_error("usage: &RegOpenKey ($hkey, $subkey, $handle);\n");
  if (extended && count != 5) usage_error("usage: &RegOpenKeyEx ($hkey, $subkey, $reserved, $sam, $handle);\n");
  HKEY key = key_of<HKEY>(slots[1]);
  std::string subkey = text_of(slots[2]);
  REGSAM sam = extended ? word_of(slots[4]) : KEY_ALL_ACCESS;
  HKEY result = nullptr;
  LSTATUS status = RegOpenKeyExA(key, subkey.c_str(), 0, sam, &result);
  if (status == ERROR_SUCCESS) status = hand_over(result, slots[extended ? 5 : 3]);
  report(slots, status);
}

void us_RegEnumKey(int index, int count, PortScalar** slots) {
  bool extended = index == kRegEnumKeyEx;
  const char* name = usersub_names[index];
  if (!extended && count != 3) usage_error("usage: &%s($hkey, $idx, $subkeyname)\n", name);
  if (extended && count != 6) usage_error("usage: &%s($hkey, $idx, $subkeyname, $reserved, $class, $time)\n", name);
  HKEY key = key_of<HKEY>(slots[1]);
  DWORD subkey_index = word_of(slots[2]);
  char subkey[kNameBufferSize];
  char key_class[kClassBufferSize];
  DWORD subkey_size = sizeof subkey, class_size = sizeof key_class;
  FILETIME time{};
  LSTATUS status = RegEnumKeyExA(key, subkey_index, subkey, &subkey_size, nullptr, key_class, &class_size, &time);
  if (status == ERROR_SUCCESS) {
    set_buffer_text(slots[3], subkey, sizeof subkey);
    if (extended) {
      set_buffer_text(slots[5], key_class, sizeof key_class);
      interp().set_number(slots[6], seconds_of(time));
    }
  }
  report(slots, status);
}

void us_RegQueryInfoKey(int count, PortScalar** slots) {
  if (count != 11)
    usage_error(
        "usage: &RegQueryInfoKey($hkey, $class, $numsubkeys, $maxsubkey,$maxclass, $values, $maxvalname, "
        "$maxvaldata, $secdesclen,$lastwritetime\n");
  HKEY key = key_of<HKEY>(slots[1]);
  char key_class[kClassBufferSize];
  DWORD class_size = sizeof key_class;
  DWORD counts[7] = {};  // subkeys, longest subkey, longest class, values, longest name, longest data, security
  FILETIME time{};
  LSTATUS status = RegQueryInfoKeyA(key, key_class, &class_size, nullptr, &counts[0], &counts[1], &counts[2],
                                    &counts[3], &counts[4], &counts[5], &counts[6], &time);
  if (status == ERROR_SUCCESS) {
    set_buffer_text(slots[2], key_class, sizeof key_class);
    for (int i = 0; i < 7; ++i) set_unsigned(slots[4 + i], counts[i]);
    interp().set_number(slots[11], seconds_of(time));
  }
  report(slots, status);
}
