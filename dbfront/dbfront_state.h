// dbfront's own static data beside the front ends' common state.
#pragma once
#include <windows.h>

#include <array>

#include "common/messages.h"
#include "common/process_start.h"

inline constexpr std::size_t TASK_CODE_SIZE = 16;

struct DbFrontState {
  HINSTANCE instance = nullptr;
  MessageBuffers boxes;
  std::array<char, TASK_CODE_SIZE> task_code{};  // "PID", "PFD" or "IN"
  CommandLine command_line{};                    // the driver call, then the "cmd /c" line
  std::array<char, COMMAND_LINE_SIZE> batch_path{};
  PROCESS_INFORMATION process_info{};
};

extern DbFrontState dbfront;

// Sets the task code (one of the three words).
void set_task_code(const char* code);
