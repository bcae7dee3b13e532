// The nineteen wrappers: each starts Windows Sockets, makes its call with the
// arguments as given, and on failure leaves WSAGetLastError() in errno.
#include <cerrno>

#include "nt_socket.h"
#include "nt_winsock.h"

namespace {

// The error code is fetched straight after the call, before another Windows Sockets call can
// replace it. A success leaves errno as it was, so errno means something only after a failure
// result.
template <typename T>
T checked(T result, T failure) {
  if (result == failure) errno = WSAGetLastError();
  return result;
}

// Serves the calls that return int: -1 is the failure, while 0 and positive byte counts pass
// through.
int checked(int result) { return checked(result, static_cast<int>(SOCKET_ERROR)); }

// Two overloads keep constness: bind, connect and sendto only read the address, while accept,
// recvfrom and the name calls fill it in. A null pointer stays null.
const sockaddr* address_of(const void* bytes) { return static_cast<const sockaddr*>(bytes); }
sockaddr* address_of(void* bytes) { return static_cast<sockaddr*>(bytes); }

}  // namespace

nt_socket_t nt_socket(int family, int type, int protocol) {
  winsock_startup();
  // The explicit type converts both the handle and INVALID_SOCKET to nt_socket_t, so the
  // comparison is made at full handle width.
  return checked<nt_socket_t>(socket(family, type, protocol), INVALID_SOCKET);
}

int nt_bind(nt_socket_t s, const void* address, int length) {
  winsock_startup();
  return checked(bind(s, address_of(address), length));
}

int nt_connect(nt_socket_t s, const void* address, int length) {
  winsock_startup();
  return checked(connect(s, address_of(address), length));
}

int nt_listen(nt_socket_t s, int backlog) {
  winsock_startup();
  return checked(listen(s, backlog));
}

// On entry *length holds the room at address, and on return the size of the peer's address. The
// result is a new socket; s goes on listening.
nt_socket_t nt_accept(nt_socket_t s, void* address, int* length) {
  winsock_startup();
  return checked<nt_socket_t>(accept(s, address_of(address), length), INVALID_SOCKET);
}

// Ends sending, receiving or both, but does not free the socket; nt_closesocket does that.
int nt_shutdown(nt_socket_t s, int how) {
  winsock_startup();
  return checked(shutdown(s, how));
}

int nt_getsockopt(nt_socket_t s, int level, int option, char* value, int* length) {
  winsock_startup();
  return checked(getsockopt(s, level, option, value, length));
}

int nt_setsockopt(nt_socket_t s, int level, int option, const char* value, int length) {
  winsock_startup();
  return checked(setsockopt(s, level, option, value, length));
}

int nt_getsockname(nt_socket_t s, void* address, int* length) {
  winsock_startup();
  return checked(getsockname(s, address_of(address), length));
}

int nt_getpeername(nt_socket_t s, void* address, int* length) {
  winsock_startup();
  return checked(getpeername(s, address_of(address), length));
}

// A result of 0 on a stream socket means that the peer closed its side. It is no failure, so errno
// is not set.
int nt_recvfrom(nt_socket_t s, char* buffer, int length, int flags, void* from, int* from_length) {
  winsock_startup();
  return checked(recvfrom(s, buffer, length, flags, address_of(from), from_length));
}

// The result can be less than length on a non-blocking socket; the caller must send the rest.
int nt_send(nt_socket_t s, const char* bytes, int length, int flags) {
  winsock_startup();
  return checked(send(s, bytes, length, flags));
}

int nt_sendto(nt_socket_t s, const char* bytes, int length, int flags, const void* to, int to_length) {
  winsock_startup();
  return checked(sendto(s, bytes, length, flags, address_of(to), to_length));
}

namespace {

// For the lookups, whose failure is null. The entry belongs to Windows Sockets and a later lookup
// in the same thread may overwrite it, so callers copy what they need and never free it.
template <typename Entry>
Entry* checked_entry(Entry* entry) {
  if (!entry) errno = WSAGetLastError();
  return entry;
}

}  // namespace

nt_hostent* nt_gethostbyname(const char* name) {
  winsock_startup();
  return reinterpret_cast<nt_hostent*>(checked_entry(gethostbyname(name)));
}

nt_hostent* nt_gethostbyaddr(const char* address, int length, int type) {
  winsock_startup();
  return reinterpret_cast<nt_hostent*>(checked_entry(gethostbyaddr(address, length, type)));
}

nt_protoent* nt_getprotobyname(const char* name) {
  winsock_startup();
  return reinterpret_cast<nt_protoent*>(checked_entry(getprotobyname(name)));
}

nt_protoent* nt_getprotobynumber(int number) {
  winsock_startup();
  return reinterpret_cast<nt_protoent*>(checked_entry(getprotobynumber(number)));
}

nt_servent* nt_getservbyname(const char* name, const char* protocol) {
  winsock_startup();
  return reinterpret_cast<nt_servent*>(checked_entry(getservbyname(name, protocol)));
}

// port is in network byte order: on a little-endian machine port 80 is passed as 20480 (0x5000).
nt_servent* nt_getservbyport(int port, const char* protocol) {
  winsock_startup();
  return reinterpret_cast<nt_servent*>(checked_entry(getservbyport(port, protocol)));
}

// Undoes the cast made by the lookups. The entry is read without a null test, so a failed lookup
// must be caught before this.
HostFields host_fields(const nt_hostent* entry) {
  const auto* e = reinterpret_cast<const hostent*>(entry);
  return HostFields{e->h_name, e->h_aliases, e->h_addrtype, e->h_length, e->h_addr_list};
}

ProtoFields proto_fields(const nt_protoent* entry) {
  const auto* e = reinterpret_cast<const protoent*>(entry);
  return ProtoFields{e->p_name, e->p_aliases, e->p_proto};
}

ServFields serv_fields(const nt_servent* entry) {
  const auto* e = reinterpret_cast<const servent*>(entry);
  // s_port is a signed short on Windows. Port 443 is held there as bytes 01 BB, which read as
  // -17663; the cast gives 47873 instead of a sign-extended int.
  return ServFields{e->s_name, e->s_aliases, static_cast<unsigned short>(e->s_port), e->s_proto};
}
