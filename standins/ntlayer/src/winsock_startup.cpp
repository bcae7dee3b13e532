// WSAStartup, WSACleanup and the last error of the Windows Sockets stand-in.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "winsock_internal.h"

namespace ntwsock {
namespace {

// Written by fail and WSASetLastError only. A call that succeeds leaves the old code in place, so
// it means something only after a failure.
int last_error = 0;
// Start-ups not yet ended by a clean-up.
int started = 0;

// The file is opened and closed for each line, so every line is on file when the call returns and
// nothing is held open. Without a path, or if the file cannot be opened, the call does nothing.
void log_call(const char* text) {
  const char* path = std::getenv("NTLAYER_WINSOCK_LOG");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", text);
    std::fclose(f);
  }
}

}  // namespace

namespace detail {

// Returning SOCKET_ERROR lets int calls write "return fail(code)"; those with another result type
// use the comma operator.
int fail(int code) {
  last_error = code;
  return SOCKET_ERROR;
}

// Several host errors share one Windows code, so the way back is not unique.
int code_from_errno(int host_errno) {
  switch (host_errno) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    // EWOULDBLOCK is the same number as EAGAIN on Linux, so it needs no case.
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ENAMETOOLONG: return WSAENAMETOOLONG;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    // Zero ends up here too, so callers must pass a real error.
    default: return WSAEINVAL;
  }
}

// Has to run right after the failed host call, before anything else can change errno.
int fail_from_errno() { return fail(code_from_errno(errno)); }

}  // namespace detail

int WSAStartup(WORD requested, LPWSADATA data) {
  char line[64];
  std::snprintf(line, sizeof line, "WSAStartup %04x", requested);
  log_call(line);
  const char* control = std::getenv("NTLAYER_WINSOCK_STARTUP");
  // Failures of start-up are returned directly, not through last_error, and are not counted in
  // started.
  if (control && std::strcmp(control, "fail") == 0) return WSASYSNOTREADY;
  if (!data) return WSAEFAULT;
  WORD offered = 0x0101;
  // The text is read as hexadecimal: "0202" offers version 2.2. The requested version is logged
  // but does not alter the answer.
  if (control && *control) offered = static_cast<WORD>(std::strtoul(control, nullptr, 16));
  std::memset(data, 0, sizeof *data);
  data->wVersion = offered;
  data->wHighVersion = offered;
  data->iMaxSockets = 32767;
  data->iMaxUdpDg = 65467;
  std::snprintf(data->szDescription, sizeof data->szDescription, "ntlayer Windows Sockets on the host");
  std::snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
  ++started;
  return 0;
}

int WSACleanup() {
  log_call("WSACleanup");
  // Each successful start-up pays for one clean-up; one more than that fails.
  if (started == 0) return detail::fail(WSANOTINITIALISED);
  --started;
  return 0;
}

int WSAGetLastError() { return last_error; }

void WSASetLastError(int code) { last_error = code; }

// The value is widened to int before the shifts and the cast drops what passes bit 15: 0x1234
// becomes 0x123412, then 0x3412.
u_short htons(u_short value) { return static_cast<u_short>((value >> 8) | (value << 8)); }
u_short ntohs(u_short value) { return htons(value); }
u_long htonl(u_long value) { return __builtin_bswap32(value); }
u_long ntohl(u_long value) { return htonl(value); }

}  // namespace ntwsock
