// grafront's own static data beside the front ends' common state.
#pragma once
#include <windows.h>

#include <array>

#include "common/messages.h"
#include "common/param_table.h"
#include "common/path_resolve.h"
#include "common/process_start.h"

inline constexpr std::size_t TASK_CODE_SIZE = 16;

struct GraFrontState {
  HINSTANCE instance = nullptr;
  std::array<char, TASK_CODE_SIZE> task_code{};  // "PID" or "PFD"
  CommandLine command_line{};                    // the driver call, then the "cmd /c" line
  std::array<char, COMMAND_LINE_SIZE> batch_path{};  // the bin directory and "<task>g.bat"
  ParamSlot design_text{};  // the design-file edit's text, read on OK
  LocalPath resolved{};     // a directory that resolve_path returned
  MessageBuffers boxes;
  PROCESS_INFORMATION process_info{};
};

extern GraFrontState grafront;

// Sets the task code (one of the two words).
void set_task_code(const char* code);
