// The backup name of in-place edit (-i with a suffix).
#pragma once

struct PortScalar;

// Names over this many characters are refused.
constexpr int kBackupNameLimit = 1000;

// Replaces the scalar's file name by its backup name: the name plus the
// suffix where the file system takes that name, else a short name made from
// the name by the 8.3 rules. A name over kBackupNameLimit characters is the
// interpreter's fatal error. Not re-entrant (static working storage).
void add_backup_suffix(PortScalar* name, const char* suffix);
