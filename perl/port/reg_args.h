// What every registry subroutine shares: its argument conversions, the
// handles it returns, its result, and call-sized buffers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct PortScalar;

// A key handle, index, flag word, access mask, type or data word: the
// scalar's numeric value truncated toward zero and taken modulo 2^32 (NaN and
// the infinities give 0).
uint32_t word_of(PortScalar* scalar);

// The system's key handle for a 32-bit word: sign-extended, so that the
// predefined keys (0x80000000 to 0x80000003) become the system's values on a
// 64-bit build. Key is the platform's HKEY.
intptr_t key_bits(uint32_t word);
template <typename Key>
Key key_of(PortScalar* scalar) {
  return reinterpret_cast<Key>(key_bits(word_of(scalar)));
}

// Whether a handle the system returned comes back unchanged from its low 32
// bits, the form in which a script carries it.
bool handle_fits(uintptr_t handle);
inline uint32_t handle_word(uintptr_t handle) { return static_cast<uint32_t>(handle); }

// A name, path or file name: the scalar's string value up to its first zero byte.
std::string text_of(PortScalar* scalar);

// The 32-bit little-endian word at p (records and descriptors that scripts
// pack as bytes).
inline uint32_t little_endian_word(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A text output from a system buffer of `size` bytes: up to its first zero
// byte, and never past the buffer's end.
void set_buffer_text(PortScalar* scalar, const char* buffer, size_t size);

// A number output: the unsigned 32-bit value.
void set_unsigned(PortScalar* scalar, uint32_t value);

// The result of a registry call into the result slot: the shared true value
// for 0, else the shared false value with the code in errno.
void report(PortScalar** slots, long status);

// The fatal error of a wrong argument count, with the usage text; `%s` in it
// is replaced by `name`.
[[noreturn]] void usage_error(const char* usage, const char* name = "");

// A zero-filled block of the interpreter's memory for one call.
class CallBuffer {
 public:
  explicit CallBuffer(size_t size);
  ~CallBuffer();
  CallBuffer(const CallBuffer&) = delete;
  CallBuffer& operator=(const CallBuffer&) = delete;
  unsigned char* data() { return data_; }
  size_t size() const { return size_; }

 private:
  unsigned char* data_;
  size_t size_;
};
