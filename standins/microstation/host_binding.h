// How the external-program library finds, starts or attaches to MicroStation
// and opens the channel to it.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "handle.h"

namespace microstation_channel {

// The MicroStation this program was started by, from MSGKEY and TCBKEY; none
// when either is missing (the program was not started by MicroStation).
struct HostEnvironment {
  std::string channel;
  DWORD process_id = 0;  // 0 when TCBKEY is not a process id
};
std::optional<HostEnvironment> host_from_environment();

// ustation.exe in the current directory, else in the first directory of MS_EXE
// that holds one; the full path, or none.
std::optional<std::string> find_ustation();

// A channel name that no other session uses.
std::string new_channel_name();

// Starts MicroStation detached, with "<path> -microcsl <task> <design>",
// inheriting this process's environment (with MSGKEY naming the channel and
// TCBKEY this process) and current directory. Its process handle, or none.
Handle start_ustation(const std::string& path, const std::string& task, const std::string& design,
                      const std::string& channel);

// Connects to the channel once MicroStation serves it. Gives up at the deadline
// (GetTickCount64) or when the peer process ends; status 0 or a
// MicrostationStatus.
int connect_channel(const std::string& channel, ULONGLONG deadline, HANDLE peer, Handle& pipe);

// The time to wait for each answer: MS_TASK_TIMEOUT seconds, 60 by default.
DWORD answer_timeout_ms();

}  // namespace microstation_channel
