// The socket layer: the calls that the interpreter's socket built-ins make in
// place of a BSD socket library, on Windows Sockets 1.1.
//
// Socket numbers and run-time descriptors are two spaces: a socket handle
// carries its socket number (the low 32 bits of the system's SOCKET; one that
// does not fit is refused), every other handle a run-time descriptor. The
// wrappers, both stream openers and select begin with the one-time start-up
// of Windows Sockets; a failed call leaves the Windows Sockets code (10000
// and above) in errno. The system's records are opaque here: the readers
// below give their fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

using nt_socket_t = uintptr_t;  // the system's SOCKET
constexpr nt_socket_t NT_INVALID_SOCKET = ~nt_socket_t{0};

// What stands for a socket in each slot of a socket handle: a record of our
// own, zero-filled, with the read flag and the socket number. It moves no
// data, and only the interpreter's close of a socket handle frees it (with
// the interpreter's allocator).
struct sock_marker {
  int32_t flag;         // NT_MARKER_READ
  uint32_t descriptor;  // the socket number
};
constexpr int32_t NT_MARKER_READ = 1;

// The start-up step: the first call in the process asks for version 1.1
// exactly and registers the clean-up at exit; it ends in a fatal error when
// Windows Sockets cannot start ("Unable to locate winsock library!\n") or
// offers another version ("could not find version 1 of winsock dll\n"). The
// count advances first, so a start-up that failed is not tried again.
void winsock_startup();

// A run-time descriptor as a run-time stream (pipe ends, device output,
// duplicates): the start-up, then the run time's fdopen; Windows Sockets is
// not asked about the descriptor.
FILE* nt_fdopen(int descriptor, const char* mode);

// The socket-only form, for socket and accept: a new marker for a socket
// (a new one on every call, whatever the mode). Null, with the code in errno,
// when the number is no socket; a socket whose number does not fit in 32 bits
// is closed and refused (WSAEMFILE).
sock_marker* nt_socket_fdopen(nt_socket_t socket, const char* mode);

// The open probe: whether the system handle behind a run-time descriptor
// whose file status shows no file type is a socket (getsockname succeeds, or
// fails with another code than 10038).
bool nt_descriptor_is_socket(int descriptor);

// The socket number closed (closesocket, called directly); 0 or -1. errno is
// left as it was.
int nt_closesocket(uint32_t socket_number);

// The code of the last failed Windows Sockets call (WSAGetLastError).
int nt_wsa_last_error();

// The nineteen wrappers: the Windows Sockets call with the same arguments,
// its result unchanged (-1, INVALID_SOCKET or null on failure).
struct nt_hostent;
struct nt_protoent;
struct nt_servent;
nt_socket_t nt_socket(int family, int type, int protocol);
int nt_bind(nt_socket_t s, const void* address, int length);
int nt_connect(nt_socket_t s, const void* address, int length);
int nt_listen(nt_socket_t s, int backlog);
nt_socket_t nt_accept(nt_socket_t s, void* address, int* length);
int nt_shutdown(nt_socket_t s, int how);
int nt_getsockopt(nt_socket_t s, int level, int option, char* value, int* length);
int nt_setsockopt(nt_socket_t s, int level, int option, const char* value, int length);
int nt_getsockname(nt_socket_t s, void* address, int* length);
int nt_getpeername(nt_socket_t s, void* address, int* length);
int nt_recvfrom(nt_socket_t s, char* buffer, int length, int flags, void* from, int* from_length);
int nt_send(nt_socket_t s, const char* bytes, int length, int flags);
int nt_sendto(nt_socket_t s, const char* bytes, int length, int flags, const void* to, int to_length);
nt_hostent* nt_gethostbyname(const char* name);
nt_hostent* nt_gethostbyaddr(const char* address, int length, int type);
nt_protoent* nt_getprotobyname(const char* name);
nt_protoent* nt_getprotobynumber(int number);
nt_servent* nt_getservbyname(const char* name, const char* protocol);
nt_servent* nt_getservbyport(int port, const char* protocol);

// The fields of the system's entries (valid as long as the entry).
struct HostFields {
  const char* name;
  char** aliases;
  int address_type;
  int address_length;
  char** addresses;
};
struct ProtoFields {
  const char* name;
  char** aliases;
  int number;
};
struct ServFields {
  const char* name;
  char** aliases;
  int port;  // network byte order, as the entry holds it
  const char* protocol;
};
HostFields host_fields(const nt_hostent* entry);
ProtoFields proto_fields(const nt_protoent* entry);
ServFields serv_fields(const nt_servent* entry);

// select with four arguments, on the argument stack: `positions[0]` is the
// index just below the read set, write set, exception set and timeout. Each
// set image (a 32-bit count, then that many 32-bit socket numbers) becomes
// the system's set; on success the ready numbers are written back in that
// form, the string's length unchanged. Leaves the count (and, in list context
// with a timeout, the timeout passed) and returns the new top of the stack.
// An image shorter than its count says gives -1 with WSAEFAULT, nothing
// written.
int nt_select(int context, const int* positions);

// The enumeration calls that Windows Sockets 1.1 lacks: -1 or null, no
// start-up, errno untouched.
int nt_sethostent(int stay_open);
int nt_setnetent(int stay_open);
int nt_setprotoent(int stay_open);
int nt_setservent(int stay_open);
int nt_endhostent();
int nt_endnetent();
int nt_endprotoent();
int nt_endservent();
void* nt_getnetbyname(const char* name);
void* nt_getnetbyaddr(long network, int type);
void* nt_getnetent();
void* nt_getprotoent();
void* nt_getservent();
