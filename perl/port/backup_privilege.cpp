#include "backup_privilege.h"

#include <climits>

#include "interp_services.h"
#include "nt_platform.h"

int backup_priv_tries = 0;

namespace {

// A process or token handle, closed when the step is done (also when the
// identifier lookup ends in a fatal error).
class OwnedHandle {
 public:
  OwnedHandle() = default;
  ~OwnedHandle() {
    if (handle_) CloseHandle(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE* out() { return &handle_; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// Asks for one privilege; the system's last error tells whether it was assigned.
void request(HANDLE token, const LUID& luid) {
  TOKEN_PRIVILEGES record{};
  record.PrivilegeCount = 1;
  record.Privileges[0].Luid = luid;
  record.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  static_assert(sizeof record == 16, "one privilege entry");
  AdjustTokenPrivileges(token, FALSE, &record, sizeof record, nullptr, nullptr);
}

}  // namespace

int enable_backup_privilege() {
  OwnedHandle process;
  *process.out() = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId());
  if (!process.get()) return 0;
  OwnedHandle token;
  if (!OpenProcessToken(process.get(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.out())) return 0;
  LUID backup{};
  if (!LookupPrivilegeValueA(nullptr, "SeBackupPrivilege", &backup))
    port_fatal("Unable to get value of Backup privilege\n");
  request(token.get(), backup);
  bool enabled = GetLastError() == 0;
  // The hive loads, unloads and restores need the restore privilege too; one
  // that the account lacks is no failure of this step.
  LUID restore{};
  if (LookupPrivilegeValueA(nullptr, "SeRestorePrivilege", &restore)) request(token.get(), restore);
  return enabled ? 1 : 0;
}

void backup_privilege_step(const char* failure_text) {
  int tries = backup_priv_tries;
  if (backup_priv_tries < INT_MAX) ++backup_priv_tries;  // never wraps back to 0
  if (tries == 0 && !enable_backup_privilege()) port_fatal("%s", failure_text);
}
