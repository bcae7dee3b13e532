#include "common/params.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_replace.h"
#include "common/front_end_state.h"
#include "common/messages.h"
#include "common/microstation_key.h"
#include "common/param_lines.h"
#include "common/proj_location.h"

namespace {

MessageBuffers boxes;

// The product root from the registry (either view), taken as stored whatever
// its type, into the work buffer. Shows the box and gives nothing when it cannot be had.
std::optional<std::string_view> read_product_root() {
  auto& buffer = front_end.work_buffer;
  HKEY key;
  if (open_machine_key(PRODUCT_KEY, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    show_message(boxes, MSG_PRODUCT_MISSING, MSG_SETUP_CAPTION, BOX_SETUP);
    return std::nullopt;
  }
  DWORD size = static_cast<DWORD>(buffer.size() - 1);
  LONG rc = RegQueryValueExA(key, PRODUCT_ROOT_VALUE, nullptr, nullptr,
                             reinterpret_cast<BYTE*>(buffer.data()), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) {
    show_message(boxes, MSG_PRODUCT_MISSING, MSG_SETUP_CAPTION, BOX_SETUP);
    return std::nullopt;
  }
  std::string_view root;
  if (rc == ERROR_SUCCESS) {
    buffer[size < buffer.size() ? size : buffer.size() - 1] = '\0';
    root = buffer.data();
  }
  if (rc == ERROR_MORE_DATA || root.size() > MAX_PRODUCT_ROOT) {
    char text[MESSAGE_SIZE];
    std::snprintf(text, sizeof text,
                  "QARN2D product PathName in the registry is longer than %u characters. "
                  "Redeliver product.",
                  static_cast<unsigned>(MAX_PRODUCT_ROOT));
    show_text(boxes, text, MSG_SETUP_CAPTION, BOX_SETUP);
    return std::nullopt;
  }
  return root;
}

// The parameter file's full name, in the work buffer.
const char* params_file_name() {
  auto& buffer = front_end.work_buffer;
  std::snprintf(buffer.data(), buffer.size(), "%s\\ntparams.dat", front_end.bin_dir.data());
  return buffer.data();
}

// An environment value read whole: its size first, then the value; a value that
// changed size in between counts as not set.
std::optional<std::string> environment_value(const char* name) {
  DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::string value(size, '\0');
  DWORD got = GetEnvironmentVariableA(name, value.data(), size);
  if (got >= size) return std::nullopt;
  value.resize(got);
  return value;
}

void apply_proj_override() {
  auto addr = environment_value("PROJ_ADDR");
  if (!addr) return;
  auto file = environment_value("PROJ_FILE");
  if (!file) return;
  if (auto location = build_proj_location(*addr, *file)) {
    set_slot(front_end.params[PARAM_PROJ_FILE_DIR], *location);
  }
}

// The fourteen lines in text mode into a new file; every write and the close
// must succeed.
bool write_params_file(const char* path) {
  std::FILE* file = std::fopen(path, "w");
  if (!file) return false;
  bool written = write_param_lines(file, front_end.params) && std::fflush(file) == 0;
  bool closed = std::fclose(file) == 0;
  return written && closed;
}

// ntparams.dat replaced in one step: a disk that fills up or a write that fails
// leaves the workstation's old parameters as they were.
bool replace_params_file() {
  std::string name = params_file_name();
  std::string replacement = replacement_name(name.c_str());
  if (!write_params_file(replacement.c_str())) {
    DeleteFileA(replacement.c_str());
    return false;
  }
  return put_replacement(replacement.c_str(), name.c_str());
}

}  // namespace

int load_params() {
  auto root = read_product_root();
  if (!root) return 0;
  if (!make_bin_dir(*root, front_end.bin_dir)) return 0;  // refused by read_product_root

  std::FILE* file = std::fopen(params_file_name(), "r");
  if (!file) {
    show_message(boxes, MSG_PARAMS_READ_ERROR, MSG_DATA_FILE_CAPTION, BOX_SETUP);
    return 0;
  }
  read_param_lines(file, front_end.params);
  std::fclose(file);

  apply_proj_override();
  return 1;
}

int save_params() {
  if (front_end.bin_dir[0] && replace_params_file()) return 1;
  show_message(boxes, MSG_PARAMS_WRITE_ERROR, MSG_DATA_FILE_CAPTION, BOX_SETUP);
  return 0;
}
