// The process's access token: OpenProcess of this process, its token, the
// privileges by name and their enabling.
//
// The token holds the privileges that NTLAYER_PRIVILEGES names (separated by
// ',' or blanks; empty: none), or, without that variable, every privilege the
// stand-in knows, as an administrator's token under Windows does. The variable
// is read at each adjustment, so a test can withhold a privilege; those that
// NTLAYER_UNKNOWN_PRIVILEGES names are not known to the system at all (their
// lookup fails). Enabled privileges stay enabled for the life of the process.
// Process and token handles are objects of their own until CloseHandle;
// GetProcessHandleCount counts them.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "internal.h"
#include "token.h"

namespace {

struct Privilege {
  const char* name;
  DWORD luid;
};

// The Windows numbering of the privileges' identifiers.
const Privilege kPrivileges[] = {
    {"SeSecurityPrivilege", 8}, {"SeBackupPrivilege", 17}, {"SeRestorePrivilege", 18},
    {"SeShutdownPrivilege", 19}, {"SeChangeNotifyPrivilege", 23},
};

enum class Kind { kProcess, kToken };

std::mutex lock;
std::map<uintptr_t, Kind> handles;
uintptr_t next_handle = 0x2000;
std::set<DWORD> enabled;

HANDLE new_handle(Kind kind) {
  std::lock_guard<std::mutex> hold(lock);
  next_handle += 4;
  handles[next_handle] = kind;
  return reinterpret_cast<HANDLE>(next_handle);
}

bool is_handle(HANDLE handle, Kind kind) {
  std::lock_guard<std::mutex> hold(lock);
  auto found = handles.find(reinterpret_cast<uintptr_t>(handle));
  return found != handles.end() && found->second == kind;
}

const Privilege* privilege_of(DWORD luid) {
  for (const Privilege& p : kPrivileges) {
    if (p.luid == luid) return &p;
  }
  return nullptr;
}

// Whether the list of names in the environment variable holds `name`;
// `absent` when the variable is not set.
bool listed(const char* variable, const char* name, bool absent) {
  const char* list = std::getenv(variable);
  if (!list) return absent;
  std::string names = list;
  for (char& c : names) {
    if (c == ',') c = ' ';
  }
  names = " " + names + " ";
  return names.find(" " + std::string(name) + " ") != std::string::npos;
}

bool held(const Privilege& privilege) { return listed("NTLAYER_PRIVILEGES", privilege.name, true); }

}  // namespace

namespace ntlayer {

bool privilege_enabled(const char* name) {
  std::lock_guard<std::mutex> hold(lock);
  for (const Privilege& p : kPrivileges) {
    if (std::strcmp(p.name, name) == 0) return enabled.count(p.luid) != 0;
  }
  return false;
}

}  // namespace ntlayer

HANDLE WINAPI GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

HANDLE WINAPI OpenProcess(DWORD, BOOL, DWORD process_id) {
  if (process_id != static_cast<DWORD>(getpid())) {
    SetLastError(ERROR_ACCESS_DENIED);  // other processes' tokens are not ours to touch
    return nullptr;
  }
  return new_handle(Kind::kProcess);
}

BOOL WINAPI OpenProcessToken(HANDLE process, DWORD, HANDLE* token) {
  if (!token) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  if (process != GetCurrentProcess() && !is_handle(process, Kind::kProcess)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *token = new_handle(Kind::kToken);
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
  std::lock_guard<std::mutex> hold(lock);
  if (handles.erase(reinterpret_cast<uintptr_t>(handle)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI GetProcessHandleCount(HANDLE process, LPDWORD count) {
  if (process != GetCurrentProcess() || !count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(lock);
  *count = static_cast<DWORD>(handles.size());
  return TRUE;
}

BOOL WINAPI LookupPrivilegeValueA(LPCSTR system_name, LPCSTR name, PLUID luid) {
  if (system_name && *system_name) {
    SetLastError(RPC_S_SERVER_UNAVAILABLE);
    return FALSE;
  }
  for (const Privilege& p : kPrivileges) {
    if (name && ntlayer::equal_ignoring_case(p.name, name) && !listed("NTLAYER_UNKNOWN_PRIVILEGES", p.name, false)) {
      if (luid) *luid = LUID{p.luid, 0};
      return TRUE;
    }
  }
  SetLastError(ERROR_NO_SUCH_PRIVILEGE);
  return FALSE;
}

BOOL WINAPI AdjustTokenPrivileges(HANDLE token, BOOL disable_all, PTOKEN_PRIVILEGES new_state, DWORD,
                                  PTOKEN_PRIVILEGES previous_state, LPDWORD) {
  if (!is_handle(token, Kind::kToken)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (previous_state || (!disable_all && !new_state)) {
    SetLastError(ERROR_INVALID_PARAMETER);  // the port never asks for the previous state
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(lock);
  if (disable_all) {
    enabled.clear();
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  bool all_assigned = true;
  for (DWORD i = 0; i < new_state->PrivilegeCount; ++i) {
    const LUID_AND_ATTRIBUTES& entry = new_state->Privileges[i];
    const Privilege* privilege = entry.Luid.HighPart == 0 ? privilege_of(entry.Luid.LowPart) : nullptr;
    if (!privilege || !held(*privilege)) {
      all_assigned = false;
      continue;
    }
    if (entry.Attributes & SE_PRIVILEGE_ENABLED) {
      enabled.insert(privilege->luid);
    } else {
      enabled.erase(privilege->luid);
    }
  }
  SetLastError(all_assigned ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
  return TRUE;
}
