// options' own static data beside the front ends' common state.
#pragma once
#include <windows.h>

#include <array>

#include "common/messages.h"
#include "common/param_table.h"
#include "common/path_resolve.h"
#include "common/process_start.h"

struct OptionsState {
  HINSTANCE instance = nullptr;
  ParamSlot edit_text{};   // one field's text while it is checked or browsed
  LocalPath resolved{};    // that field's local directory
  std::array<char, COMMAND_LINE_SIZE> test_path{};  // the file or folder a test looks for
  MessageBuffers boxes;
};

extern OptionsState options;
