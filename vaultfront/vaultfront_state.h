// vaultfront's own static data beside the front ends' common state.
#pragma once
#include <windows.h>

#include <array>

#include "common/messages.h"
#include "common/param_table.h"
#include "common/path_spec.h"
#include "common/process_start.h"

struct VaultFrontState {
  HINSTANCE instance = nullptr;
  MessageBuffers boxes;
  std::array<char, NODE_NAME_SIZE> proj_node{};  // node of the project-list location
  std::array<char, PARAM_SIZE> proj_path{};      // its path, ending with a separator
  CommandLine command_line{};                    // the driver call, then the "cmd /c" line
  std::array<char, COMMAND_LINE_SIZE> batch_path{};  // archstrt.bat
  PROCESS_INFORMATION process_info{};
};

extern VaultFrontState vaultfront;
