// Four-argument select on Windows Sockets. A script's set image is a 32-bit
// count and that many 32-bit socket numbers; the system's win_fd_set holds
// SOCKETs (8 bytes on 64-bit Windows), so each image is converted into a set
// of its own count and the ready numbers are written back in the image's
// form, with the string's length unchanged.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "interp_services.h"
#include "nt_socket.h"
#include "nt_winsock.h"

namespace {

// One set argument: the script's image and the system's set made from it.
struct SetArgument {
  PortScalar* scalar = nullptr;  // null: no set at this position
  std::string image;
  uint32_t count = 0;
  std::vector<SOCKET> storage;  // the count in the first element's place, then the numbers

  win_fd_set* system_set() { return scalar ? reinterpret_cast<win_fd_set*>(storage.data()) : nullptr; }
};

uint32_t read_u32(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void write_u32(char* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// False when the image is too short for the count it states.
bool take_image(PortScalar* scalar, SetArgument* set) {
  const InterpServices& in = interp();
  if (!in.has_string_value(scalar)) return true;
  size_t length = 0;
  const char* bytes = in.string_value(scalar, &length);
  if (length < 4) return false;
  const uint32_t count = read_u32(bytes);
  if ((length - 4) / 4 < count) return false;
  set->scalar = scalar;
  set->image.assign(bytes, length);
  set->count = count;
  // win_fd_set: a count (padded to a SOCKET's size), then the array.
  static_assert(offsetof(win_fd_set, fd_array) == sizeof(SOCKET));
  set->storage.assign(count + 1, 0);
  win_fd_set* native = set->system_set();
  native->fd_count = count;
  for (uint32_t i = 0; i < count; ++i) native->fd_array[i] = read_u32(bytes + 4 + 4 * i);
  return true;
}

void give_back(SetArgument* set) {
  if (!set->scalar) return;
  const win_fd_set* native = set->system_set();
  const uint32_t ready = native->fd_count <= set->count ? native->fd_count : set->count;
  write_u32(set->image.data(), ready);
  for (uint32_t i = 0; i < ready; ++i)
    write_u32(set->image.data() + 4 + 4 * i, static_cast<uint32_t>(native->fd_array[i]));
  interp().set_bytes(set->scalar, set->image.data(), set->image.size());
}

// The timeout pair; false when the scalar holds neither a number nor a string.
bool take_timeout(PortScalar* scalar, win_timeval* pair) {
  const InterpServices& in = interp();
  if (!in.has_numeric_value(scalar) && !in.has_string_value(scalar)) return false;
  double seconds = in.numeric_value(scalar);
  if (!(seconds > 0)) seconds = 0;  // negative, or not a number
  // Beyond the pair's range: the longest wait that it holds.
  constexpr double kLongest = 2147483647.0;
  if (seconds >= kLongest) {
    pair->tv_sec = 2147483647;
    pair->tv_usec = 999999;
    return true;
  }
  const double whole = std::trunc(seconds);
  pair->tv_sec = static_cast<long>(whole);
  pair->tv_usec = static_cast<long>((seconds - whole) * 1000000.0);
  return true;
}

}  // namespace

int nt_select(int context, const int* positions) {
  const InterpServices& in = interp();
  const int base = positions[0];
  SetArgument sets[3];
  int count = -1;
  win_timeval pair{};
  bool has_timeout = false;
  {
    bool images_fit = true;
    for (int i = 0; i < 3; ++i) images_fit = take_image(in.stack_base()[base + 1 + i], &sets[i]) && images_fit;
    has_timeout = take_timeout(in.stack_base()[base + 4], &pair);
    if (!images_fit) {
      errno = WSAEFAULT;
    } else {
      winsock_startup();
      count = select(0, sets[0].system_set(), sets[1].system_set(), sets[2].system_set(),
                     has_timeout ? &pair : nullptr);
      if (count == SOCKET_ERROR) {
        errno = WSAGetLastError();
      } else {
        for (SetArgument& set : sets) give_back(&set);
      }
    }
  }
  PortScalar* result = in.new_temporary();
  in.set_number(result, count);
  in.stack_base()[base + 1] = result;
  if (context != 1 || !has_timeout) return base + 1;
  PortScalar* passed = in.new_temporary();
  in.set_number(passed, static_cast<double>(pair.tv_sec) + static_cast<double>(pair.tv_usec) * 0.000001);
  in.stack_base()[base + 2] = passed;
  return base + 2;
}
