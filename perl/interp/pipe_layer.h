// Pipe handles: the port's pipe streams (from mypopen) as interpreter I/O
// streams. Every close of such a handle, explicit or not (a re-open, the end
// of a glob, the handle's destruction, the interpreter's end), goes through
// mypclose, so that the pipe's slot is freed and its child waited for.
#pragma once
#include <cstdio>

#include "perl_embed.h"

// The stream as an interpreter stream, for reading or for writing; null (the
// pipe closed again) when no stream can be made.
PerlIO* pipe_handle_stream(pTHX_ FILE* stream, bool writing);

// Whether an interpreter stream is one of these.
bool is_pipe_stream(PerlIO* stream);

// Closes one and gives mypclose's result: the child's exit code, or -1.
int close_pipe_stream(pTHX_ PerlIO* stream);
