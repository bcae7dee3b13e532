// The host's socket headers for the stand-in's own files, with the host's
// numbers kept under hostnet:: and the host's macros that share a name with
// a Windows Sockets constant taken away, so that ntlayer/winsock.h can follow.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hostnet {
constexpr int af_inet = AF_INET;
constexpr int sol_socket = SOL_SOCKET;
constexpr int so_debug = SO_DEBUG;
constexpr int so_acceptconn = SO_ACCEPTCONN;
constexpr int so_reuseaddr = SO_REUSEADDR;
constexpr int so_keepalive = SO_KEEPALIVE;
constexpr int so_dontroute = SO_DONTROUTE;
constexpr int so_broadcast = SO_BROADCAST;
constexpr int so_oobinline = SO_OOBINLINE;
constexpr int so_sndbuf = SO_SNDBUF;
constexpr int so_rcvbuf = SO_RCVBUF;
constexpr int so_error = SO_ERROR;
constexpr int so_type = SO_TYPE;
constexpr int ipproto_tcp = IPPROTO_TCP;
constexpr int tcp_nodelay = TCP_NODELAY;
constexpr int msg_oob = MSG_OOB;
constexpr int msg_peek = MSG_PEEK;
constexpr int msg_dontroute = MSG_DONTROUTE;
constexpr int msg_nosignal = MSG_NOSIGNAL;
constexpr int sock_cloexec = SOCK_CLOEXEC;
constexpr int sock_dgram = SOCK_DGRAM;
constexpr int msg_trunc = MSG_TRUNC;
}  // namespace hostnet

#undef AF_INET
#undef AF_UNSPEC
#undef SOCK_STREAM
#undef SOCK_DGRAM
#undef SOCK_RAW
#undef IPPROTO_IP
#undef IPPROTO_TCP
#undef IPPROTO_UDP
#undef INADDR_ANY
#undef INADDR_LOOPBACK
#undef SOL_SOCKET
#undef SO_DEBUG
#undef SO_ACCEPTCONN
#undef SO_REUSEADDR
#undef SO_KEEPALIVE
#undef SO_DONTROUTE
#undef SO_BROADCAST
#undef SO_LINGER
#undef SO_OOBINLINE
#undef SO_SNDBUF
#undef SO_RCVBUF
#undef SO_ERROR
#undef SO_TYPE
#undef TCP_NODELAY
#undef MSG_OOB
#undef MSG_PEEK
#undef MSG_DONTROUTE
#undef FD_SETSIZE
#undef htons
#undef ntohs
#undef htonl
#undef ntohl
#undef h_addr

#include "ntlayer/winsock.h"
