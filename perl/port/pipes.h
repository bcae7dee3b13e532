// Pipes to and from commands: the pair behind open(FH, '|cmd'),
// open(FH, 'cmd|'), backticks and the glob operator.
#pragma once
#include <cstdint>
#include <cstdio>

// One open pipe.
struct pipe_slot {
  int32_t in_use;    // 1 while the pipe is open
  intptr_t process;  // the child's process handle, as the no-wait start gave it
  FILE* stream;      // the parent's buffered stream on its end of the pipe
};

// At most this many pipes are open at once.
constexpr int PIPE_TABLE_SIZE = 256;

// Starts the command with a pipe to or from it. `command` is writable (its
// trailing white space is cut). Mode "r..." reads the child's standard output,
// any other first character writes its standard input; a second character 'b'
// makes a binary pipe, anything else a text pipe (CR LF arrives as LF, LF
// leaves as CR LF). A command with '<' or '>' outside quotes, or whose program
// cannot be started directly, runs in cmd.exe. Returns the parent's stream
// (unbuffered for writing), or null with errno; the process's standard
// descriptors are the same afterwards as before.
FILE* mypopen(char* command, const char* mode);

// Closes a stream from mypopen, waits for its child and gives its exit code,
// or -1 when the wait fails. A stream that no open pipe holds is a fault of
// the caller: the message goes to the standard error stream and the process
// ends abnormally.
int32_t mypclose(FILE* stream);
