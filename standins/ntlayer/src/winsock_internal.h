// Shared by the Windows Sockets stand-in's files: the socket table, the last
// error and the errno translation.
#pragma once
#include "ntlayer/winsock.h"

namespace ntwsock::detail {

// Stores the code for WSAGetLastError and gives the failure value.
int fail(int code);
// The Windows Sockets code for a host errno value.
int code_from_errno(int host_errno);
// fail(code_from_errno(errno)).
int fail_from_errno();

// The host descriptor of one of our sockets; -1 (and WSAENOTSOCK set) when
// the number is none of ours.
int host_fd(SOCKET s);
// A new number for a host descriptor; INVALID_SOCKET (the descriptor closed,
// WSAEMFILE set) when the table is full.
SOCKET add_socket(int fd);
// Takes the socket out of the table and gives its descriptor, or -1.
int remove_socket(SOCKET s);

}  // namespace ntwsock::detail
