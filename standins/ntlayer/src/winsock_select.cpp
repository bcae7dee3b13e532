// select on the Windows fd_set (a count and that many socket numbers), over
// the host's poll: each set is rewritten with its ready sockets first and its
// count made theirs; the result is the sum of the three counts.
#include "winsock_host.h"

#include <cerrno>
#include <climits>
#include <vector>

#include "internal.h"
#include "winsock_internal.h"

namespace ntwsock {
namespace {

constexpr short kReadable = POLLIN | POLLHUP | POLLERR;
constexpr short kWritable = POLLOUT | POLLERR;
constexpr short kExceptional = POLLPRI;

struct Watched {
  fd_set* set;
  short events;
};

// The wait in milliseconds: -1 without a timeout, parts rounded up so that a
// short wait is not made none.
int wait_of(const timeval* timeout) {
  if (!timeout) return -1;
  long long sec = timeout->tv_sec < 0 ? 0 : timeout->tv_sec;
  long long usec = timeout->tv_usec < 0 ? 0 : timeout->tv_usec;
  long long ms = sec * 1000 + (usec + 999) / 1000;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace

int select(int, fd_set* read_set, fd_set* write_set, fd_set* error_set, const timeval* timeout) {
  ntlayer::ErrnoKeeper keep;
  const Watched watched[] = {{read_set, kReadable}, {write_set, kWritable}, {error_set, kExceptional}};
  std::vector<pollfd> polled;
  bool any = false;
  for (const Watched& w : watched) {
    if (!w.set) continue;
    for (u_int i = 0; i < w.set->fd_count; ++i) {
      int fd = detail::host_fd(w.set->fd_array[i]);
      if (fd < 0) return SOCKET_ERROR;
      polled.push_back(pollfd{fd, w.events, 0});
      any = true;
    }
  }
  if (!any) return detail::fail(WSAEINVAL);
  int result;
  do {
    result = ::poll(polled.data(), polled.size(), wait_of(timeout));
  } while (result < 0 && errno == EINTR);
  if (result < 0) return detail::fail_from_errno();
  int total = 0;
  size_t next = 0;
  for (const Watched& w : watched) {
    if (!w.set) continue;
    u_int ready = 0;
    for (u_int i = 0; i < w.set->fd_count; ++i) {
      const pollfd& p = polled[next++];
      if (p.revents & w.events) w.set->fd_array[ready++] = w.set->fd_array[i];
    }
    w.set->fd_count = ready;
    total += static_cast<int>(ready);
  }
  return total;
}

}  // namespace ntwsock
