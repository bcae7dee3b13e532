// The message channel between an external program and MicroStation: a local
// named pipe that MicroStation serves under the name that MSGKEY carries. Both
// ends write frames of a 32-bit kind, a 32-bit payload length and the payload,
// all little-endian; every request is answered by one reply frame.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace microstation_channel {

enum class Kind : uint32_t {
  initialize =
      1,  // five 16-bit options, then task name, design file, first library (each NUL-ended)
  initialize_reply = 2,  // 32-bit status: 0 once the design file is open
  queue_element = 3,     // the element's bytes
  queue_reply = 4,       // 32-bit status
  terminate = 5,         // one 16-bit option
  terminate_reply = 6,   // 32-bit status; MicroStation ends after sending it
};

inline constexpr uint32_t kMaxPayload = 4096;
inline constexpr DWORD kForever = INFINITE;

enum class Io {
  ok,
  timed_out,
  ended,   // the peer closed the pipe or its process ended
  failed,  // any other error, or a frame that breaks the format
};

struct Frame {
  Kind kind{};
  std::string payload;
};

// The pipe handle must be opened for overlapped I/O. peer may be null; when it
// is a process handle, its end stops the wait at once.
Io write_frame(HANDLE pipe, Kind kind, std::string_view payload, DWORD timeout_ms, HANDLE peer);
Io read_frame(HANDLE pipe, Frame& frame, DWORD timeout_ms, HANDLE peer);

// A reply that carries only a status.
std::string status_payload(int32_t status);
bool parse_status(const Frame& frame, Kind expected, int32_t& status);

// Little-endian fields.
void put_u16(std::string& out, uint16_t v);
void put_u32(std::string& out, uint32_t v);
uint16_t get_u16(std::string_view in, size_t at);
uint32_t get_u32(std::string_view in, size_t at);

// Bytes as lower-case hexadecimal digits, for records of what crossed the channel.
std::string to_hex(std::string_view bytes);

}  // namespace microstation_channel
