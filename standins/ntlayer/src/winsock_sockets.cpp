// The Windows Sockets stand-in's socket calls on the host's BSD sockets, each
// socket a number of our own (as Windows gives) in front of a host descriptor.
#include "winsock_host.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "internal.h"
#include "winsock_internal.h"

namespace ntwsock {
namespace {

using detail::fail;
using detail::fail_from_errno;
using detail::host_fd;

// The map behind the socket calls here, from our number to the host descriptor. It is made on
// first use, so it is ready even for a call that runs during static initialisation.
std::map<SOCKET, int>& table() {
  static std::map<SOCKET, int> sockets;
  return sockets;
}

// Numbers go up in steps of 4 from the first; a freed one is given again.
SOCKET first_number() {
  // The lambda runs once, when the first socket is added; a later change of NTLAYER_FIRST_SOCKET
  // has no effect in the same process.
  static SOCKET first = [] {
    const char* text = std::getenv("NTLAYER_FIRST_SOCKET");
    // Base 0 takes decimal, 0x hexadecimal and leading-0 octal, so "0x100" starts the numbers at
    // 256. Text that is no number reads as 0, and 0 falls back to 48 just as an unset or empty
    // variable does.
    unsigned long value = text && *text ? std::strtoul(text, nullptr, 0) : 48;
    return static_cast<SOCKET>(value ? value : 48);
  }();
  return first;
}

constexpr size_t kMaxSockets = 32767;

// The Windows address bytes (the same layout as the host's for AF_INET) as
// a host address; false (with the code) when they cannot be one.
bool host_address(const sockaddr* address, int length, ::sockaddr_in* out) {
  // The comma form stores the code and then gives false, so callers hand the failure on without
  // setting a code of their own. A length above the structure's size is accepted.
  if (!address || length < static_cast<int>(sizeof(sockaddr_in))) return fail(WSAEFAULT), false;
  sockaddr_in in;
  // Copied out rather than read through the pointer, which need not be aligned for the structure.
  std::memcpy(&in, address, sizeof in);
  if (in.sin_family != AF_INET) return fail(WSAEAFNOSUPPORT), false;
  std::memset(out, 0, sizeof *out);
  out->sin_family = hostnet::af_inet;
  // Port and address are in network byte order on both sides, so they are copied without swapping.
  out->sin_port = in.sin_port;
  out->sin_addr.s_addr = in.sin_addr.s_addr;
  return true;
}

// A host address into the caller's buffer, as Windows writes one: 16 bytes,
// or WSAEFAULT when the buffer is shorter.
bool give_address(const ::sockaddr_in& host, socklen_t host_length, sockaddr* address, int* length) {
  // A caller that wants no address passes null; nothing is written and that counts as success.
  if (!address || !length) return true;
  if (*length < static_cast<int>(sizeof(sockaddr_in))) return fail(WSAEFAULT), false;
  // Stays all zero when the host gave no complete AF_INET address; the caller's buffer is
  // overwritten even then.
  sockaddr_in out{};
  if (host_length >= sizeof(::sockaddr_in) && host.sin_family == hostnet::af_inet) {
    out.sin_family = AF_INET;
    out.sin_port = host.sin_port;
    out.sin_addr.s_addr = host.sin_addr.s_addr;
  }
  std::memcpy(address, &out, sizeof out);
  *length = sizeof out;
  return true;
}

// A socket option as the host knows it.
struct HostOption {
  int level;
  int name;
};

// The plain names carry the Windows numbers here, since winsock_host.h takes the host's macros
// away, and the hostnet:: names carry the host's. An option not listed gives false with *out
// untouched, which getsockopt and setsockopt turn into WSAENOPROTOOPT.
bool host_option(int level, int option, HostOption* out) {
  // Level and option are matched as a pair, because an option number has a meaning only within its
  // level.
  if (level == IPPROTO_TCP && option == TCP_NODELAY) return *out = {hostnet::ipproto_tcp, hostnet::tcp_nodelay}, true;
  if (level != SOL_SOCKET) return false;
  switch (option) {
    case SO_DEBUG: *out = {hostnet::sol_socket, hostnet::so_debug}; return true;
    case SO_ACCEPTCONN: *out = {hostnet::sol_socket, hostnet::so_acceptconn}; return true;
    case SO_REUSEADDR: *out = {hostnet::sol_socket, hostnet::so_reuseaddr}; return true;
    case SO_KEEPALIVE: *out = {hostnet::sol_socket, hostnet::so_keepalive}; return true;
    case SO_DONTROUTE: *out = {hostnet::sol_socket, hostnet::so_dontroute}; return true;
    case SO_BROADCAST: *out = {hostnet::sol_socket, hostnet::so_broadcast}; return true;
    case SO_OOBINLINE: *out = {hostnet::sol_socket, hostnet::so_oobinline}; return true;
    case SO_SNDBUF: *out = {hostnet::sol_socket, hostnet::so_sndbuf}; return true;
    case SO_RCVBUF: *out = {hostnet::sol_socket, hostnet::so_rcvbuf}; return true;
    case SO_ERROR: *out = {hostnet::sol_socket, hostnet::so_error}; return true;
    case SO_TYPE: *out = {hostnet::sol_socket, hostnet::so_type}; return true;
    default: return false;
  }
}

int host_flags(int flags) {
  // Without this flag a send on a stream whose peer has gone raises SIGPIPE, which by default ends
  // the process; with it the call fails with EPIPE. Bits other than the three tested below are
  // dropped.
  int out = hostnet::msg_nosignal;
  if (flags & MSG_OOB) out |= hostnet::msg_oob;
  if (flags & MSG_PEEK) out |= hostnet::msg_peek;
  if (flags & MSG_DONTROUTE) out |= hostnet::msg_dontroute;
  return out;
}

}  // namespace

namespace detail {

// Sets the code itself, so the socket calls return their failure value at once on a negative
// result.
int host_fd(SOCKET s) {
  auto found = table().find(s);
  if (found == table().end()) return fail(WSAENOTSOCK), -1;
  return found->second;
}

SOCKET add_socket(int fd) {
  // The descriptor is handed over with the call: a full table closes it here, and the caller must
  // not close it again.
  if (table().size() >= kMaxSockets) {
    ::close(fd);
    fail(WSAEMFILE);
    return INVALID_SOCKET;
  }
  // The search starts from the first number each time, so the lowest free one is given: with 48,
  // 52 and 56 open, closing 52 makes the next socket 52.
  SOCKET number = first_number();
  while (table().count(number)) number += 4;
  table()[number] = fd;
  return number;
}

// Only forgets the number. Closing the descriptor is left to the caller, and so is the error code
// when the number is unknown.
int remove_socket(SOCKET s) {
  auto found = table().find(s);
  if (found == table().end()) return -1;
  int fd = found->second;
  table().erase(found);
  return fd;
}

}  // namespace detail

SOCKET socket(int family, int type, int protocol) {
  ntlayer::ErrnoKeeper keep;
  if (family != AF_INET) return fail(WSAEAFNOSUPPORT), INVALID_SOCKET;
  // Close-on-exec keeps the descriptor out of programs that this process starts.
  int fd = ::socket(hostnet::af_inet, type | hostnet::sock_cloexec, protocol);
  if (fd < 0) return fail_from_errno(), INVALID_SOCKET;
  return detail::add_socket(fd);
}

int bind(SOCKET s, const sockaddr* address, int length) {
  ntlayer::ErrnoKeeper keep;
  int fd = host_fd(s);
  ::sockaddr_in host;
  // The socket is checked first, so a bad number gives WSAENOTSOCK even if the address is bad too.
  // The host address is filled in only when host_address gives true.
  if (fd < 0 || !host_address(address, length, &host)) return SOCKET_ERROR;
  return ::bind(fd, reinterpret_cast<::sockaddr*>(&host), sizeof host) == 0 ? 0 : fail_from_errno();
}

int connect(SOCKET s, const sockaddr* address, int length) {
  ntlayer::ErrnoKeeper keep;
  int fd = host_fd(s);
  ::sockaddr_in host;
  if (fd < 0 || !host_address(address, length, &host)) return SOCKET_ERROR;
  int result;
  do {
    result = ::connect(fd, reinterpret_cast<::sockaddr*>(&host), sizeof host);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : fail_from_errno();
}

int listen(SOCKET s, int backlog) {
  ntlayer::ErrnoKeeper keep;
  int fd = host_fd(s);
  if (fd < 0) return SOCKET_ERROR;
  return ::listen(fd, backlog) == 0 ? 0 : fail_from_errno();
}

SOCKET accept(SOCKET s, sockaddr* address, int* length) {
  ntlayer::ErrnoKeeper keep;
  int fd = host_fd(s);
  if (fd < 0) return INVALID_SOCKET;
  // Checked before accept4, because a connection already taken from the queue would be lost if the
  // buffer were refused afterwards. With a null address the length is ignored.
  if (address && (!length || *length < static_cast<int>(sizeof(sockaddr_in))))
    return fail(WSAEFAULT), INVALID_SOCKET;
  ::sockaddr_in peer{};
  socklen_t peer_length = sizeof peer;
  int client;
  do {
    client = ::accept4(fd, reinterpret_cast<::sockaddr*>(&peer), &peer_length, hostnet::sock_cloexec);
  } while (client < 0 && errno == EINTR);
  if (client < 0) return fail_from_errno(), INVALID_SOCKET;
  // The buffer was measured above, so this cannot fail and its result is not looked at.
  give_address(peer, peer_length, address, length);
  return detail::add_socket(client);
}

int shutdown(SOCKET s, int how) {
  ntlayer::ErrnoKeeper keep;
  int fd = host_fd(s);
  if (fd < 0) return SOCKET_ERROR;
  if (how < 0 || how > 2) return fail(WSAEINVAL);
  return ::shutdown(fd, how) == 0 ? 0 : fail_from_errno();
}

int closesocket(SOCKET s) {
  ntlayer::ErrnoKeeper keep;
  // The number is free again from here, so closing it a second time gives WSAENOTSOCK unless a new
  // socket has been given it since.
  int fd = detail::remove_socket(s);
  if (fd < 0) return fail(WSAENOTSOCK);
  ::close(fd);
  return 0;
}

int getsockopt(SOCKET s, int level, int option, char* value, int* length) {
  ntlayer::ErrnoKeeper keep;
  int fd = host_fd(s);
  if (fd < 0) return SOCKET_ERROR;
  HostOption host;
  if (!host_option(level, option, &host)) return fail(WSAENOPROTOOPT);
  // The options that host_option knows are single ints on the host, so the caller needs room for
  // one and gets one back, whatever larger size it offered.
  if (!value || !length || *length < static_cast<int>(sizeof(int))) return fail(WSAEFAULT);
  int number = 0;
  socklen_t size = sizeof number;
  if (::getsockopt(fd, host.level, host.name, &number, &size) != 0) return fail_from_errno();
  // A pending error comes from the host as an errno value, which the caller would take for a
  // Windows Sockets code; 0 means none is pending and stays 0.
  if (option == SO_ERROR && level == SOL_SOCKET && number) number = detail::code_from_errno(number);
  std::memcpy(value, &number, sizeof number);
  *length = sizeof number;
  return 0;
}

int setsockopt(SOCKET s, int level, int option, const char* value, int length) {
  ntlayer::ErrnoKeeper keep;
  int fd = host_fd(s);
  if (fd < 0) return SOCKET_ERROR;
  HostOption host;
  if (!host_option(level, option, &host)) return fail(WSAENOPROTOOPT);
  if (!value || length < 1) return fail(WSAEFAULT);
  // Windows takes a shorter value as that many low bytes of an int.
  int number = 0;
  // The rest of the int is already zero, so a single byte 01 sets the option to 1. Of a value
  // longer than four bytes the first four count.
  std::memcpy(&number, value, length < 4 ? static_cast<size_t>(length) : sizeof number);
  return ::setsockopt(fd, host.level, host.name, &number, sizeof number) == 0 ? 0 : fail_from_errno();
}

namespace {

// The body of getsockname and getpeername, which differ only in the host function passed as call.
// The buffer is measured before that call, so give_address cannot fail afterwards.
template <typename Call>
int name_of(SOCKET s, sockaddr* address, int* length, Call call) {
  ntlayer::ErrnoKeeper keep;
  int fd = host_fd(s);
  if (fd < 0) return SOCKET_ERROR;
  if (!address || !length || *length < static_cast<int>(sizeof(sockaddr_in))) return fail(WSAEFAULT);
  ::sockaddr_in host{};
  socklen_t host_length = sizeof host;
  if (call(fd, reinterpret_cast<::sockaddr*>(&host), &host_length) != 0) return fail_from_errno();
  give_address(host, host_length, address, length);
  return 0;
}

}  // namespace

int getsockname(SOCKET s, sockaddr* address, int* length) { return name_of(s, address, length, ::getsockname); }

int getpeername(SOCKET s, sockaddr* address, int* length) { return name_of(s, address, length, ::getpeername); }

// With a null sender address recvfrom skips its checks of the address buffer and writes none.
int recv(SOCKET s, char* buffer, int length, int flags) { return recvfrom(s, buffer, length, flags, nullptr, nullptr); }

int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* from_length) {
  ntlayer::ErrnoKeeper keep;
  int fd = host_fd(s);
  if (fd < 0) return SOCKET_ERROR;
  if (length < 0 || (length > 0 && !buffer)) return fail(WSAEFAULT);
  if (from && (!from_length || *from_length < static_cast<int>(sizeof(sockaddr_in)))) return fail(WSAEFAULT);
  ::sockaddr_in host{};
  socklen_t host_length = sizeof host;
  // A datagram longer than the buffer: Windows fills the buffer, drops the
  // rest and fails with WSAEMSGSIZE. MSG_TRUNC makes the host tell its length.
  int type = 0;
  socklen_t type_length = sizeof type;
  // The type decides on MSG_TRUNC below: on a Linux TCP socket that flag throws the received bytes
  // away instead of storing them, so it may be passed for datagrams only.
  const bool datagram = ::getsockopt(fd, hostnet::sol_socket, hostnet::so_type, &type, &type_length) == 0 && type == hostnet::sock_dgram;
  ssize_t got;
  do {
    got = ::recvfrom(fd, buffer, static_cast<size_t>(length), host_flags(flags) | (datagram ? hostnet::msg_trunc : 0),
                     reinterpret_cast<::sockaddr*>(&host), &host_length);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return fail_from_errno();
  // A connected stream socket names no sender: Windows leaves the buffer and
  // its length as they were.
  if (from && host_length > 0) give_address(host, host_length, from, from_length);
  // With a 4-byte buffer and a 10-byte datagram the host reports 10, and 10 > 4 is the failure.
  // The sender has been stored by then, so the caller still learns who sent it.
  if (datagram && got > length) return fail(WSAEMSGSIZE);
  return static_cast<int>(got);
}

int send(SOCKET s, const char* bytes, int length, int flags) {
  ntlayer::ErrnoKeeper keep;
  int fd = host_fd(s);
  if (fd < 0) return SOCKET_ERROR;
  if (length < 0 || (length > 0 && !bytes)) return fail(WSAEFAULT);
  ssize_t put;
  do {
    put = ::send(fd, bytes, static_cast<size_t>(length), host_flags(flags));
  } while (put < 0 && errno == EINTR);
  // The host may take fewer bytes than offered; the count goes back as it is, and sending the rest
  // is the caller's part.
  return put < 0 ? fail_from_errno() : static_cast<int>(put);
}

int sendto(SOCKET s, const char* bytes, int length, int flags, const sockaddr* to, int to_length) {
  ntlayer::ErrnoKeeper keep;
  int fd = host_fd(s);
  if (fd < 0) return SOCKET_ERROR;
  if (length < 0 || (length > 0 && !bytes)) return fail(WSAEFAULT);
  ::sockaddr_in host;
  // A null destination ends here too, with WSAEFAULT from host_address.
  if (!host_address(to, to_length, &host)) return SOCKET_ERROR;
  ssize_t put;
  do {
    put = ::sendto(fd, bytes, static_cast<size_t>(length), host_flags(flags), reinterpret_cast<::sockaddr*>(&host),
                   sizeof host);
  } while (put < 0 && errno == EINTR);
  return put < 0 ? fail_from_errno() : static_cast<int>(put);
}

// Same lookup as host_fd, but an unknown number leaves the last error alone.
int host_descriptor_of(SOCKET s) {
  auto found = table().find(s);
  return found == table().end() ? -1 : found->second;
}

// The map is keyed by our numbers, so the way back is a walk through the entries. No error code is
// set when the descriptor is not in it.
SOCKET socket_of_host_descriptor(int fd) {
  for (const auto& [number, host] : table()) {
    if (host == fd) return number;
  }
  return INVALID_SOCKET;
}

}  // namespace ntwsock
