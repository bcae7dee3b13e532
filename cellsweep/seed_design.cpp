// The product root from the registry, and the seed design file below it.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "bounded_format.h"
#include "common/microstation_key.h"
#include "cellsweep.h"
#include "fatal_messages.h"

char seed_design_path[SEED_DESIGN_PATH_SIZE];

namespace {

constexpr const char* kProductKey = "SOFTWARE\\Norvane\\QARN2D\\CurrentVersion";
constexpr const char* kProductKeyFallback = "SOFTWARE\\Norvane\\QARN2D\\05.00";

class RegKey {
 public:
  RegKey() = default;
  ~RegKey() {
    if (key_) RegCloseKey(key_);
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  bool open(const char* path) {
    key_ = nullptr;
    return open_machine_key(path, KEY_QUERY_VALUE, &key_) == ERROR_SUCCESS;
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// PathName into the buffer, whatever the value's type. False when the value is
// missing or does not fit with its terminating zero.
bool read_product_root(HKEY key, char (&root)[PRODUCT_ROOT_SIZE]) {
  DWORD size = sizeof root;
  if (RegQueryValueExA(key, "PathName", nullptr, nullptr, reinterpret_cast<BYTE*>(root), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  // A stored value need not carry its zero.
  if (size > 0 && root[size - 1] == '\0') return true;
  if (size >= sizeof root) return false;
  root[size] = '\0';
  return true;
}

}  // namespace

void locate_seed_design_file() {
  char root[PRODUCT_ROOT_SIZE];
  {
    RegKey key;
    if (!key.open(kProductKey) && !key.open(kProductKeyFallback)) {
      fatal_error(nullptr, FATAL_NO_PRODUCT);
    }
    if (!read_product_root(key.get(), root)) fatal_error(nullptr, FATAL_NO_PRODUCT_PATH);
  }

  std::size_t n = std::strlen(root);
  bool fits = n > 0 && root[n - 1] == '\\'
                  ? format_bounded(seed_design_path, "%sbinnt\\empty.pid", root)
                  : format_bounded(seed_design_path, "%s\\binnt\\empty.pid", root);
  if (!fits) fatal_error(nullptr, FATAL_SEED_PATH_TOO_LONG);

  // The file is only tested.
  std::FILE* seed = std::fopen(seed_design_path, "r");
  if (!seed) fatal_error(root, FATAL_NO_SEED_FILE);
  std::fclose(seed);
}
