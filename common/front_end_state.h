// The front ends' common static data, the same in all four programs and alive
// for the whole process.
#pragma once
#include <windows.h>

#include <array>

#include "common/bin_dir.h"
#include "common/param_table.h"

inline constexpr std::size_t WORK_BUFFER_SIZE = 2048;

struct FrontEndState {
  int param_count = PARAM_COUNT;
  ParamTable params{};
  int use_default_project = 1;  // grafront: the default graphics project is selected
  int gpr_count = GPR_LINE_COUNT;
  GprTable gpr{};
  HWND main_dialog = nullptr;
  // Set by OK, cleared by Cancel or by a dialog that ends while it starts up.
  int launch_requested = 0;
  // Every process a front end starts gets a new console whose window is hidden.
  STARTUPINFOA startup_info = hidden_console_startup();
  std::array<char, BIN_DIR_SIZE> bin_dir{};
  // load_params' and save_params' buffer: registry value, file name, lines.
  std::array<char, WORK_BUFFER_SIZE> work_buffer{};

  static STARTUPINFOA hidden_console_startup() {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    return si;
  }
};

extern FrontEndState front_end;

// A slot's text as a C string, for formatting and the controls.
inline const char* param(int slot) { return front_end.params[slot].data(); }
