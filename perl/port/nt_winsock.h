// Windows Sockets 1.1 for the port's socket files: the system's winsock.h in
// the Win32 build, the host stand-in's declarations otherwise. Only the
// socket files include this.
#pragma once
#ifdef _WIN32
#include <winsock.h>
#include <io.h>
#include <sys/stat.h>
using win_fd_set = fd_set;
using win_timeval = timeval;
#else
#include <sys/stat.h>

#include "ntlayer/winsock.h"
using namespace ntwsock;
// The host's C headers have types of these names too.
using win_fd_set = ntwsock::fd_set;
using win_timeval = ntwsock::timeval;
#endif

// The system handle behind a run-time descriptor, as a socket; and whether
// the descriptor's file status names a file type.
inline SOCKET system_socket_of(int descriptor) {
#ifdef _WIN32
  return static_cast<SOCKET>(_get_osfhandle(descriptor));
#else
  return socket_of_host_descriptor(descriptor);
#endif
}

inline bool status_has_file_type(int descriptor) {
#ifdef _WIN32
  struct _stat64 status;
  if (_fstat64(descriptor, &status) != 0) return true;
  return (status.st_mode & _S_IFMT) != 0;
#else
  // The Windows run time has no socket type: a host socket shows none.
  struct stat status;
  if (fstat(descriptor, &status) != 0) return true;
  return !S_ISSOCK(status.st_mode) && (status.st_mode & S_IFMT) != 0;
#endif
}
