// The socket built-ins on the port's socket layer (Windows Sockets 1.1):
// socket handles, their calls, recv/read/send, select with four arguments and
// the look-ups. Installed after the pipe built-ins, whose open, close and pipe
// they chain to for every handle that holds no socket.
#pragma once
#include "perl_embed.h"

void install_socket_ops(pTHX);

// The interpreter's general-purpose buffer for addresses, which accept, recv
// and read on a socket handle share.
extern char socket_address_buffer[1024];

// Parts of it, from their own files.
void install_socket_io_ops(pTHX);
void install_lookup_ops(pTHX);
void install_socket_print_ops();
