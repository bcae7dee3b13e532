// The port's small services that the interpreter calls in place of Unix ones,
// and the extension start-up with its read-only variables.
#pragma once
#include <cstdint>

struct PortScalar;

// Extension start-up: registers the read-only variables LoginName, NodeName
// and FsType, then the user subroutines. Called once, after the script is
// compiled and before it runs.
int userinit();
// The hooks of the read-only variables (index 0 LoginName, 1 NodeName,
// 2 FsType): userget sets the scalar to the current text; userset warns and
// changes nothing.
int userget(int index, PortScalar* scalar);
int userset(int index, PortScalar* scalar);

// The user's logon name, asked once per process; never null.
const char* nt_getlogin();

// The install parameters PRIVLIB and BIN from HKEY_LOCAL_MACHINE (the key
// SOFTWARE\Norvane\Perl\4.036\Parameters), read once each; never null.
const char* nt_privlib();
const char* nt_bindir();

// The text of an error number: the run time's for 0 to 43, the system's
// message for larger ones (negative: the system's last error). Valid until the
// next call.
const char* nt_strerror(int code);

// Identity: every id is 0, and only 0 can be set.
uint16_t nt_getuid();
uint16_t nt_geteuid();
uint16_t nt_getgid();
uint16_t nt_getegid();
int nt_setuid(int id);
int nt_setgid(int id);
int nt_ioctl(int descriptor, unsigned long request, void* argument);

// The process id, for $$.
unsigned long nt_getpid();

// sleep: with a duration, that many seconds; without, the longest wait the
// system offers short of an endless one. Returns the whole seconds that passed.
long nt_sleep(bool has_duration, long long seconds);
