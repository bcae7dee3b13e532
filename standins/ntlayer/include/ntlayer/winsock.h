// Windows Sockets 1.1 for the host build: our own declarations, with the
// Windows names, types, numbers and record layouts (64-bit), served by the
// stand-in on the host's BSD sockets (src/winsock_*.cpp).
//
// The names are those of the host's socket library, so they live in a
// namespace of their own; a file that uses them says `using namespace
// ntwsock;` and does not include the host's socket headers.
//
// Socket numbers are the stand-in's own (never host descriptors), handed out
// from a first number (48 unless NTLAYER_FIRST_SOCKET says otherwise) in
// steps of 4, as on Windows. Failures set the code that WSAGetLastError
// gives (10000 and above, 11001 to 11004 for the look-ups) and leave errno
// as it was.
#pragma once
#include <cstdint>

namespace ntwsock {

typedef uintptr_t SOCKET;
typedef unsigned int u_int;
typedef unsigned short u_short;
typedef uint32_t u_long;  // 32 bits, as Windows' unsigned long
typedef unsigned short WORD;

constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
constexpr int SOCKET_ERROR = -1;

constexpr int AF_UNSPEC = 0;
constexpr int AF_INET = 2;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int SOCK_RAW = 3;
constexpr int IPPROTO_IP = 0;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;
constexpr uint32_t INADDR_ANY = 0;
constexpr uint32_t INADDR_LOOPBACK = 0x7f000001;

constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_DEBUG = 0x0001;
constexpr int SO_ACCEPTCONN = 0x0002;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_KEEPALIVE = 0x0008;
constexpr int SO_DONTROUTE = 0x0010;
constexpr int SO_BROADCAST = 0x0020;
constexpr int SO_LINGER = 0x0080;
constexpr int SO_OOBINLINE = 0x0100;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_ERROR = 0x1007;
constexpr int SO_TYPE = 0x1008;
constexpr int TCP_NODELAY = 0x0001;

constexpr int MSG_OOB = 0x1;
constexpr int MSG_PEEK = 0x2;
constexpr int MSG_DONTROUTE = 0x4;

// Error codes.
constexpr int WSABASEERR = 10000;
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAENAMETOOLONG = 10063;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

// The host's headers may have defined their own.
#undef FD_SETSIZE
constexpr int FD_SETSIZE = 64;
struct fd_set {
  u_int fd_count;
  SOCKET fd_array[FD_SETSIZE];
};

struct timeval {
  int32_t tv_sec;
  int32_t tv_usec;
};

struct in_addr {
  uint32_t s_addr;  // network byte order
};

struct sockaddr {
  u_short sa_family;
  char sa_data[14];
};

struct sockaddr_in {
  short sin_family;
  u_short sin_port;  // network byte order
  in_addr sin_addr;
  char sin_zero[8];
};

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};

struct protoent {
  char* p_name;
  char** p_aliases;
  short p_proto;
};

// The 64-bit layout: the protocol name before the port.
struct servent {
  char* s_name;
  char** s_aliases;
  char* s_proto;
  short s_port;
};

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;
// The 64-bit layout.
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
typedef WSADATA* LPWSADATA;

// Start-up and clean-up. NTLAYER_WINSOCK_LOG names a file to which each call
// appends a line ("WSAStartup 0101", "WSACleanup"); NTLAYER_WINSOCK_STARTUP
// set to "fail" makes WSAStartup fail with WSASYSNOTREADY, set to a version
// word in hex (such as "0202") makes it offer that version.
int WSAStartup(WORD requested, LPWSADATA data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int code);

SOCKET socket(int family, int type, int protocol);
int bind(SOCKET s, const sockaddr* address, int length);
int connect(SOCKET s, const sockaddr* address, int length);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* length);
int shutdown(SOCKET s, int how);
int closesocket(SOCKET s);
int getsockopt(SOCKET s, int level, int option, char* value, int* length);
int setsockopt(SOCKET s, int level, int option, const char* value, int length);
int getsockname(SOCKET s, sockaddr* address, int* length);
int getpeername(SOCKET s, sockaddr* address, int* length);
int recv(SOCKET s, char* buffer, int length, int flags);
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* from_length);
int send(SOCKET s, const char* bytes, int length, int flags);
int sendto(SOCKET s, const char* bytes, int length, int flags, const sockaddr* to, int to_length);
// The first argument is ignored, as on Windows; a call without any set fails
// with WSAEINVAL.
int select(int ignored, fd_set* read_set, fd_set* write_set, fd_set* error_set, const timeval* timeout);

// Look-ups: the host's resolver, /etc/protocols and /etc/services. The entry
// is the stand-in's own storage, valid until the next look-up.
hostent* gethostbyname(const char* name);
hostent* gethostbyaddr(const char* address, int length, int type);
protoent* getprotobyname(const char* name);
protoent* getprotobynumber(int number);
servent* getservbyname(const char* name, const char* protocol);
servent* getservbyport(int port, const char* protocol);

u_short htons(u_short value);
u_short ntohs(u_short value);
u_long htonl(u_long value);
u_long ntohl(u_long value);
u_long inet_addr(const char* text);

// The host descriptor behind one of the stand-in's sockets, or -1; and the
// socket (or INVALID_SOCKET) behind a host descriptor. For the run time's
// _get_osfhandle of the stand-in.
int host_descriptor_of(SOCKET s);
SOCKET socket_of_host_descriptor(int fd);

}  // namespace ntwsock
