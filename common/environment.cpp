#include "common/environment.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/batch_files.h"
#include "common/batch_value.h"
#include "common/env_text.h"
#include "common/front_end_state.h"
#include "common/ini_batch_lines.h"
#include "common/messages.h"
#include "common/microstation_key.h"
#include "common/reg_key.h"
#include "common/version_subkey.h"

namespace {

// MicroStation's PathName takes up to 1256 bytes as read; one byte more holds
// the terminator of our own where the stored value has none.
constexpr std::size_t PATH_NAME_READ_SIZE = 1256;
constexpr std::size_t PATH_NAME_SIZE = PATH_NAME_READ_SIZE + 1;
// Each top-level window gets this long to take the settings-change message; a
// hung one is skipped at once.
constexpr UINT ANNOUNCE_TIMEOUT_MS = 3000;

// Gives nullopt for a variable that is not set and an empty string for one that is set but empty;
// check_env_conflict treats just the first as no conflict.
std::optional<std::string> environment_value(const char* name) {
  std::string value(256, '\0');
  for (;;) {
    // A length of 0 can mean missing or empty, and only the error code tells which, so an old code
    // must not be left standing.
    SetLastError(ERROR_SUCCESS);
    DWORD length = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // On success the length leaves out the terminator, otherwise it includes it. A value of 256
    // characters first gives 257; the buffer grows to that, and the next pass gives 256 and ends
    // the loop.
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // the size asked for, terminator included
  }
}

void announce_environment_change() {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(HWND_BROADCAST, WM_WININICHANGE, 0,
                      reinterpret_cast<LPARAM>("Environment"), SMTO_ABORTIFHUNG,
                      ANNOUNCE_TIMEOUT_MS, &result);
}

// set_microstation_env's work; the folder it stored is left in folder.
LONG locate_and_store_microstation(std::array<char, PATH_NAME_SIZE>& folder) {
  folder[0] = '\0';
  char version[SUBKEY_NAME_SIZE];
  const char* chosen = nullptr;
  REGSAM view = 0;
  for (const char* path : MICROSTATION_KEYS) {
    if (find_greatest_subkey(path, version, &view)) {
      chosen = path;
      break;
    }
  }
  if (!chosen) return 1;

  char version_key[SUBKEY_NAME_SIZE * 2 + 2];
  std::snprintf(version_key, sizeof version_key, "%s\\%s", chosen, version);
  RegKey key;
  LONG code = key.open(HKEY_LOCAL_MACHINE, version_key, KEY_QUERY_VALUE | view);
  if (code != ERROR_SUCCESS) return code;
  std::array<char, PATH_NAME_SIZE> path_name{};
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(PATH_NAME_READ_SIZE);
  code = RegQueryValueExA(key.get(), "PathName", nullptr, &type,
                          reinterpret_cast<BYTE*>(path_name.data()), &size);
  key.close();
  if (code != ERROR_SUCCESS) return code;
  path_name[size] = '\0';

  std::string_view cut = microstation_folder(path_name.data());
  std::memcpy(folder.data(), cut.data(), cut.size());
  folder[cut.size()] = '\0';

  RegKey environment;
  if (environment.open(HKEY_CURRENT_USER, "Environment", KEY_ALL_ACCESS) == ERROR_SUCCESS) {
    RegSetValueExA(environment.get(), "MS", 0, REG_EXPAND_SZ,
                   reinterpret_cast<const BYTE*>(folder.data()),
                   static_cast<DWORD>(cut.size() + 1));
  }
  announce_environment_change();
  return ERROR_SUCCESS;
}

}  // namespace

int check_env_conflict(const char* name, const char* wanted, bool backslash_added) {
  // qarn2dini.bat sets a variable whose value is empty as one not set.
  std::optional<std::string> current = environment_value(name);
  if (!current || current->empty() || env_value_matches(*current, wanted, backslash_added)) {
    return 1;
  }

  static MessageBuffers boxes;
  std::array<char, MESSAGE_SIZE> head{};
  std::array<char, MESSAGE_SIZE> tail{};
  load_message(MSG_ENV_CONFLICT_HEAD, head);
  load_message(MSG_ENV_CONFLICT_TAIL, tail);
  std::string question = conflict_question(head.data(), name, tail.data());
  return show_text(boxes, question.c_str(), MSG_ENV_CAPTION, BOX_QUESTION) == IDNO ? 0 : 1;
}

int set_microstation_env() {
  static std::array<char, PATH_NAME_SIZE> folder;
  return static_cast<int>(locate_and_store_microstation(folder));
}

int write_ini_batch() { return write_ini_batch_file() == IniBatchResult::written ? 0 : 1; }

IniBatchResult write_ini_batch_file() {
  for (int slot : INI_BATCH_SLOTS) {
    if (!check_batch_value(param(slot))) return IniBatchResult::refused;
  }
  // MicroStation's folder as just found and stored, checked before anything
  // is written, so that a refusal leaves no part of a file.
  static std::array<char, PATH_NAME_SIZE> folder;
  std::optional<std::string_view> microstation;
  if (locate_and_store_microstation(folder) == ERROR_SUCCESS) {
    if (!check_batch_value(folder.data())) return IniBatchResult::refused;
    microstation = folder.data();
  }
  std::string text = ini_batch_text({param(PARAM_RESOURCE_PATH), param(PARAM_REFDATA_PATH),
                                     param(PARAM_LANGUAGE), param(PARAM_EXE_PATH), microstation});

  char path[BIN_DIR_SIZE + sizeof INI_BATCH_NAME + 1];
  std::snprintf(path, sizeof path, "%s\\%s", front_end.bin_dir.data(), INI_BATCH_NAME);
  return write_batch_file(path, text) == ERROR_SUCCESS ? IniBatchResult::written
                                                       : IniBatchResult::not_written;
}
