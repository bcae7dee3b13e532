// The start-up of Windows Sockets and the socket layer's streams: markers for
// sockets, run-time streams for everything else, and the open probe.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "interp_services.h"
#include "nt_runtime.h"
#include "nt_socket.h"
#include "nt_winsock.h"

namespace {

uint32_t startup_count = 0;

// Major version in the low byte, minor in the high byte.
constexpr WORD kVersion11 = 0x0101;

// Restores errno when the scope ends, after the return value has been computed.
struct ErrnoKept {
  int saved = errno;
  ~ErrnoKept() { errno = saved; }
};

// Gives atexit the plain void function it needs; WSACleanup returns an int.
void cleanup_at_exit() { WSACleanup(); }

}  // namespace

void winsock_startup() {
  if (startup_count++ != 0) return;
  WSADATA data;
  std::memset(&data, 0, sizeof data);
  if (WSAStartup(kVersion11, &data) != 0) port_fatal("Unable to locate winsock library!\n");
  // WSAStartup can succeed and still settle on a version other than the one asked for, so both
  // bytes are tested.
  if ((data.wVersion & 0xFF) != 1 || (data.wVersion >> 8) != 1)
    port_fatal("could not find version 1 of winsock dll\n");
  std::atexit(cleanup_at_exit);
}

FILE* nt_fdopen(int descriptor, const char* mode) {
  winsock_startup();
  return _fdopen(descriptor, mode);
}

sock_marker* nt_socket_fdopen(nt_socket_t socket, const char* mode) {
  (void)mode;  // a marker is the same for reading and writing
  winsock_startup();
  const SOCKET s = static_cast<SOCKET>(socket);
  // The marker keeps 32 bits: 0x100000004 would be cut to 4 and could name another socket. The
  // socket is closed here because the caller gets no handle to close, and errno is set after that
  // call.
  if (socket > 0xFFFFFFFFu) {
    closesocket(s);
    errno = WSAEMFILE;
    return nullptr;
  }
  char type[80];
  int length = sizeof type;
  // Asking for the type serves only as a test that the number is a socket; the answer is dropped.
  // On failure nothing is closed.
  if (getsockopt(s, SOL_SOCKET, SO_TYPE, type, &length) == -1) {
    errno = WSAGetLastError();
    return nullptr;
  }
  auto* marker = static_cast<sock_marker*>(interp().allocate(sizeof(sock_marker)));
  std::memset(marker, 0, sizeof *marker);
  marker->flag = NT_MARKER_READ;
  marker->descriptor = static_cast<uint32_t>(socket);
  return marker;
}

bool nt_descriptor_is_socket(int descriptor) {
  // A descriptor whose status cannot be read also counts as having a file type, so it gives false.
  if (status_has_file_type(descriptor)) return false;
  winsock_startup();
  ErrnoKept keep;
  char address[256];
  int length = sizeof address;
  if (getsockname(system_socket_of(descriptor), reinterpret_cast<sockaddr*>(address), &length) == 0) return true;
  // An unbound socket fails with WSAEINVAL, for example, and is still a socket.
  return WSAGetLastError() != WSAENOTSOCK;
}

// With errno restored, the reason for a -1 can be had only from nt_wsa_last_error.
int nt_closesocket(uint32_t socket_number) {
  ErrnoKept keep;
  return closesocket(static_cast<SOCKET>(socket_number)) == SOCKET_ERROR ? -1 : 0;
}

int nt_wsa_last_error() { return WSAGetLastError(); }

int nt_sethostent(int) { return -1; }
int nt_setnetent(int) { return -1; }
int nt_setprotoent(int) { return -1; }
int nt_setservent(int) { return -1; }
int nt_endhostent() { return -1; }
int nt_endnetent() { return -1; }
int nt_endprotoent() { return -1; }
int nt_endservent() { return -1; }
void* nt_getnetbyname(const char*) { return nullptr; }
void* nt_getnetbyaddr(long, int) { return nullptr; }
void* nt_getnetent() { return nullptr; }
void* nt_getprotoent() { return nullptr; }
void* nt_getservent() { return nullptr; }
