// The value subroutines: enumerating a key's values, reading one, writing one.
#include <algorithm>
#include <cstring>

#include "interp_services.h"
#include "nt_platform.h"
#include "reg_args.h"
#include "reg_subs.h"
#include "usersub.h"

namespace {

constexpr DWORD kQueryBufferSize = 1024;

// The buffers of RegEnumValue, sized for one key handle by the key's longest
// value name and data, and kept while a script goes on with that handle.
struct EnumValueCache {
  bool has_key = false;
  uint32_t key = 0;
  char* name = nullptr;
  DWORD name_size = 0;
  BYTE* data = nullptr;
  DWORD data_size = 0;
};
EnumValueCache enum_value_cache;

DWORD buffer_size(DWORD longest) { return longest == 0xFFFFFFFF ? longest : longest + 1; }

// Sizes the cache for `word` from the key's information; on failure the cache
// stays as it was.
LSTATUS size_cache(uint32_t word) {
  char key_class[512];
  DWORD class_size = sizeof key_class;
  DWORD subkeys = 0, longest_subkey = 0, longest_class = 0, values = 0, longest_name = 0, longest_data = 0,
        security = 0;
  FILETIME time{};
  LSTATUS status =
      RegQueryInfoKeyA(reinterpret_cast<HKEY>(key_bits(word)), key_class, &class_size, nullptr, &subkeys,
                       &longest_subkey, &longest_class, &values, &longest_name, &longest_data, &security, &time);
  if (status != ERROR_SUCCESS) return status;
  const InterpServices& in = interp();
  EnumValueCache& cache = enum_value_cache;
  in.release(cache.data);
  cache.data_size = buffer_size(longest_data);
  cache.data = static_cast<BYTE*>(in.allocate(cache.data_size));
  in.release(cache.name);
  cache.name_size = buffer_size(longest_name);
  cache.name = static_cast<char*>(in.allocate(cache.name_size));
  cache.key = word;
  cache.has_key = true;
  return ERROR_SUCCESS;
}

bool is_string_type(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The bytes a script gets of a value: the string types lose their
// terminating zero (only a zero byte is dropped).
DWORD script_length(DWORD type, const BYTE* data, DWORD length) {
  if (is_string_type(type) && length > 0 && data[length - 1] == 0) return length - 1;
  return length;
}

}  // namespace

void enum_value_cache_forget(uint32_t key) {
  EnumValueCache& cache = enum_value_cache;
  if (!cache.has_key || cache.key != key) return;
  interp().release(cache.data);
  interp().release(cache.name);
  cache = EnumValueCache{};
}

void us_RegEnumValue(int count, PortScalar** slots) {
  if (count != 6) usage_error("usage: &RegEnumValue($hkey, $i, $name, $reserved, $type, $value)\n");
  uint32_t word = word_of(slots[1]);
  EnumValueCache& cache = enum_value_cache;
  if (!cache.has_key || cache.key != word) {
    LSTATUS status = size_cache(word);
    if (status != ERROR_SUCCESS) {
      report(slots, status);
      return;
    }
  }
  DWORD index = word_of(slots[2]);
  HKEY key = reinterpret_cast<HKEY>(key_bits(word));
  DWORD type = 0, name_length = 0, data_length = 0;
  LSTATUS status = ERROR_MORE_DATA;
  // A value that outgrew the sizes the cache was made with: sized afresh once.
  for (int attempt = 0; attempt < 2 && status == ERROR_MORE_DATA; ++attempt) {
    if (attempt == 1 && (status = size_cache(word)) != ERROR_SUCCESS) break;
    name_length = cache.name_size;
    data_length = cache.data_size;
    status = RegEnumValueA(key, index, cache.name, &name_length, nullptr, &type, cache.data, &data_length);
  }
  if (status == ERROR_SUCCESS) {
    set_buffer_text(slots[3], cache.name, cache.name_size);
    set_unsigned(slots[5], type);
    data_length = std::min(data_length, cache.data_size);  // never past the buffer
    interp().set_bytes(slots[6], reinterpret_cast<const char*>(cache.data),
                       script_length(type, cache.data, data_length));
  }
  report(slots, status);
}

void us_RegQueryValue(int index, int count, PortScalar** slots) {
  bool extended = index == kRegQueryValueEx;
  const char* name = usersub_names[index];
  if (!extended && count != 3) usage_error("usage: &%s($hkey, $valuename, $data)\n", name);
  if (extended && count != 5) usage_error("usage: &%s($hkey, $valuename, $reserved, $type, $data)\n", name);
  HKEY key = key_of<HKEY>(slots[1]);
  std::string value_name = text_of(slots[2]);
  BYTE data[kQueryBufferSize];
  DWORD length = sizeof data, type = 0;
  LSTATUS status = RegQueryValueExA(key, value_name.c_str(), nullptr, &type, data, &length);
  if (status == ERROR_SUCCESS) {
    if (extended) set_unsigned(slots[4], type);
    length = std::min<DWORD>(length, sizeof data);  // never past the buffer
    interp().set_bytes(slots[extended ? 5 : 3], reinterpret_cast<const char*>(data), script_length(type, data, length));
  }
  report(slots, status);
}

void us_RegSetValue(int index, int count, PortScalar** slots) {
  bool extended = index == kRegSetValueEx;
  if (!extended && count != 4) usage_error("usage: &RegSetValue ($hkey, $valname, $type, $data);\n");
  if (extended && count != 5) usage_error("usage: &RegSetValueEx ($hkey, $valname, $reserved, $type, $data);\n");
  HKEY key = key_of<HKEY>(slots[1]);
  std::string value_name = text_of(slots[2]);
  DWORD type = word_of(slots[extended ? 4 : 3]);
  PortScalar* data = slots[extended ? 5 : 4];
  size_t length = 0;
  const char* bytes = nullptr;
  uint32_t number = 0;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ:
      bytes = interp().byte_value(data, &length);
      ++length;  // the terminating zero, which the zero-filled buffer holds
      break;
    case REG_BINARY: bytes = interp().byte_value(data, &length); break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
      number = word_of(data);
      length = 4;
      break;
    default: port_fatal("&RegSetValue: Type not specified, cannot set %s\n", value_name.c_str());
  }
  if (length > 0xFFFFFFFF) {
    report(slots, ERROR_INVALID_PARAMETER);  // more bytes than a registry call can be given
    return;
  }
  CallBuffer buffer(length);
  if (bytes) {
    std::memcpy(buffer.data(), bytes, type == REG_BINARY ? length : length - 1);
  } else {
    for (int i = 0; i < 4; ++i) buffer.data()[i] = static_cast<unsigned char>(number >> (8 * i));
  }
  report(slots, RegSetValueExA(key, value_name.c_str(), 0, type, buffer.data(), static_cast<DWORD>(length)));
}
