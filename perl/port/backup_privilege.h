// The backup privilege, enabled once per process for the registry
// subroutines that save, load, unload and restore hives.
#pragma once

// Calls of those subroutines that passed their count test; only grows.
extern int backup_priv_tries;

// Enables SeBackupPrivilege in the process's token (and SeRestorePrivilege
// where the token holds it, which loading, unloading and restoring need as
// well). 1 when the backup privilege is enabled, else 0.
int enable_backup_privilege();

// The privilege step of a privileged subroutine: the first such call in the
// process requests the privilege and ends in the fatal error
// `failure_text` when it cannot be enabled; later calls request nothing.
void backup_privilege_step(const char* failure_text);
