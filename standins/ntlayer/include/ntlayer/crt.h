// The C run-time library's pipe, descriptor, stream, process start and wait
// calls that the perl port layer uses (io.h, process.h and fcntl.h under
// Windows), for the host build: the same names, calling shapes and numbers,
// served on Linux by the stand-in layer (src/crt_io.cpp, src/crt_process.cpp).
//
// As in the run time, these report failure through errno.
//
// Where the host differs: text mode translates nothing (CR LF stays CR LF, LF
// stays LF); a process handle is the child's process id; exit codes are the
// host's 8 bits.
#pragma once
#include <cstdint>
#include <cstdio>

#define _O_NOINHERIT 0x0080
#define _O_TEXT 0x4000
#define _O_BINARY 0x8000

#define _P_WAIT 0
#define _P_NOWAIT 1
#define P_WAIT _P_WAIT
#define P_NOWAIT _P_NOWAIT

#define _WAIT_CHILD 0
#define WAIT_CHILD _WAIT_CHILD

// An anonymous pipe: descriptors[0] reads, descriptors[1] writes. With
// _O_NOINHERIT neither end is inherited by a child.
int _pipe(int* descriptors, unsigned int size, int mode);
// A duplicate that a started child inherits; _dup2 returns 0 on success.
int _dup(int descriptor);
int _dup2(int descriptor, int target);
int _close(int descriptor);
FILE* _fdopen(int descriptor, const char* mode);
int _fileno(FILE* stream);

// Non-searching starts: `path` as given, the child's command line being its
// words joined by single blanks (no quotes added). _P_WAIT returns the exit
// code, _P_NOWAIT the process handle; -1 when the program cannot be started.
// A .bat or .cmd file runs in the command interpreter (COMSPEC, else cmd.exe
// on PATH).
intptr_t _spawnv(int mode, const char* path, const char* const* argv);
intptr_t _spawnl(int mode, const char* path, const char* arg0, ...);
// Replaces the process; returns -1 when the program cannot be started.
intptr_t _execv(const char* path, const char* const* argv);
// Waits for a child started with _P_NOWAIT and gives its exit code; the wait
// releases the handle. -1 with ECHILD when the handle is no child of ours.
intptr_t _cwait(int* status, intptr_t process, int action);
