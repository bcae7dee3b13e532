/*
 * Exchanges frames over a pipe with overlapped I/O. A frame is an eight-byte header, the kind and
 * then the payload length as little-endian 32-bit numbers, followed by the payload. write_frame
 * sends header and payload as one range; read_frame takes the header first and then as many bytes
 * as it announces. Both leave the waiting to transfer, which stops on completion, on the time-out
 * or when the peer handle is signalled.
 */
#include "channel.h"

namespace microstation_channel {
namespace {

// Owns a manual-reset event that starts unsignalled. get() is null when the event could not be
// made, so it is checked before use.
class Event {
 public:
  Event() : h_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() {
    if (h_) CloseHandle(h_);
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

bool is_broken(DWORD error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ||
         error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_HANDLE_EOF;
}

// One overlapped read or write of the whole range, bounded by the time-out and
// by the peer's life. A pending operation is cancelled and completed before
// return, so the OVERLAPPED never outlives this frame.
Io transfer(HANDLE pipe, char* data, DWORD size, bool writing, DWORD timeout_ms, HANDLE peer) {
  // The deadline covers the whole range: if the first part takes 300 of 1000 ms, the rest has 700
  // left.
  ULONGLONG deadline = timeout_ms == kForever ? 0 : GetTickCount64() + timeout_ms;
  Event event;
  if (!event.get()) return Io::failed;
  DWORD done_total = 0;
  while (done_total < size) {
    OVERLAPPED ov{};
    ov.hEvent = event.get();
    ResetEvent(event.get());
    DWORD got = 0;
    BOOL ok = writing ? WriteFile(pipe, data + done_total, size - done_total, &got, &ov)
                      : ReadFile(pipe, data + done_total, size - done_total, &got, &ov);
    if (!ok) {
      DWORD error = GetLastError();
      if (error != ERROR_IO_PENDING) return is_broken(error) ? Io::ended : Io::failed;
      DWORD wait_ms = kForever;
      if (timeout_ms != kForever) {
        ULONGLONG now = GetTickCount64();
        wait_ms = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
      }
      // The event comes first because the lowest signalled index is reported. An operation that
      // completes just as the peer ends still counts as completed.
      HANDLE waits[2] = {event.get(), peer};
      DWORD n = peer ? 2 : 1;
      DWORD r = WaitForMultipleObjects(n, waits, FALSE, wait_ms);
      if (r != WAIT_OBJECT_0) {
        CancelIo(pipe);
        // The cancelled operation may still have completed; either way it is over.
        GetOverlappedResult(pipe, &ov, &got, TRUE);
        if (r == WAIT_TIMEOUT) return Io::timed_out;
        if (r == WAIT_OBJECT_0 + 1) return Io::ended;
        return Io::failed;
      }
      if (!GetOverlappedResult(pipe, &ov, &got, FALSE)) {
        return is_broken(GetLastError()) ? Io::ended : Io::failed;
      }
    }
    if (got == 0 && !writing) return Io::ended;
    done_total += got;
  }
  return Io::ok;
}

}  // namespace

void put_u16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put_u32(std::string& out, uint32_t v) {
  // The low half goes first, so 0x00010203 is stored as the bytes 03 02 01 00.
  put_u16(out, static_cast<uint16_t>(v & 0xFFFF));
  put_u16(out, static_cast<uint16_t>(v >> 16));
}

uint16_t get_u16(std::string_view in, size_t at) {
  // Without the unsigned casts a byte of 0x80 or more would be sign-extended and spoil the high
  // bits. The caller must make sure that at + 1 lies within the text.
  return static_cast<uint16_t>(static_cast<unsigned char>(in[at]) |
                               static_cast<unsigned char>(in[at + 1]) << 8);
}

uint32_t get_u32(std::string_view in, size_t at) {
  return get_u16(in, at) | static_cast<uint32_t>(get_u16(in, at + 2)) << 16;
}

std::string to_hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

Io write_frame(HANDLE pipe, Kind kind, std::string_view payload, DWORD timeout_ms, HANDLE peer) {
  if (payload.size() > kMaxPayload) return Io::failed;
  std::string bytes;
  put_u32(bytes, static_cast<uint32_t>(kind));
  put_u32(bytes, static_cast<uint32_t>(payload.size()));
  bytes.append(payload);
  return transfer(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), true, timeout_ms, peer);
}

Io read_frame(HANDLE pipe, Frame& frame, DWORD timeout_ms, HANDLE peer) {
  char header[8];
  // Header and payload each get the full time-out, so one call can take up to twice timeout_ms.
  Io io = transfer(pipe, header, sizeof header, false, timeout_ms, peer);
  if (io != Io::ok) return io;
  std::string_view h(header, sizeof header);
  uint32_t length = get_u32(h, 4);
  // The length is checked before the buffer is sized from it. Until here frame is untouched; if
  // the payload read fails later, kind is already set and the payload may be partly filled.
  if (length > kMaxPayload) return Io::failed;
  frame.kind = static_cast<Kind>(get_u32(h, 0));
  frame.payload.assign(length, '\0');
  if (length == 0) return Io::ok;
  return transfer(pipe, frame.payload.data(), length, false, timeout_ms, peer);
}

std::string status_payload(int32_t status) {
  std::string out;
  put_u32(out, static_cast<uint32_t>(status));
  return out;
}

bool parse_status(const Frame& frame, Kind expected, int32_t& status) {
  if (frame.kind != expected || frame.payload.size() != 4) return false;
  status = static_cast<int32_t>(get_u32(frame.payload, 0));
  return true;
}

}  // namespace microstation_channel
