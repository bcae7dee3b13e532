// Running programs for the interpreter's system and exec, and the user
// subroutine Spawn.
#pragma once
#include <cstdint>

struct PortScalar;

// Set by the interpreter's system built-in around its call of nt_spawn_list
// or nt_spawn_cmd: while it is 1 they wait for the child and return its exit
// code times 256. While it is 0 they start the child without waiting (it runs
// on, as one of Spawn's does) and return 0.
extern unsigned char in_system;

// system PROGRAM LIST and system LIST: the words are the string values of the
// `count` scalars at `words`; the program is `program`'s string value when one
// is given and not empty, else the first word. Never uses a shell. The status:
// exit code × 256, -256 when the program cannot be started (errno tells why)
// or there is no word at all (errno EINVAL).
int32_t nt_spawn_list(PortScalar* program, PortScalar** words, int32_t count);

// system STRING: a command with '<' or '>' outside quotes runs in the shell
// that COMSPEC names (cmd.exe when it is unset); any other runs directly,
// split at white space, and in the shell when it cannot be started. The
// status as nt_spawn_list gives it; a command without a word starts nothing.
int32_t nt_spawn_cmd(char* command);

// exec: replaces the process by the program, found as a path-searching start
// finds it, with these words; returns -1 with errno when it cannot.
int nt_execvp(const char* program, const char* const* words);

// The user subroutine Spawn: &Spawn($cmd, $pid) or
// &Spawn($cmd, $pid, inhandle, outhandle, errhandle), each handle a descriptor
// number or the name of an open filehandle. slots[0] is the result slot,
// slots[1..count] the arguments. Starts the program without waiting; $pid gets
// its process handle, or -1 when it could not start (errno tells why).
void us_Spawn(int count, PortScalar** slots);
