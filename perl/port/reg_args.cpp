#include "reg_args.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "interp_services.h"

// Wraps modulo 2^32 after dropping the fraction: -1 gives 4294967295 and 4294967301.5 gives 5.
// Infinities and NaN give 0, as converting them would be undefined.
uint32_t word_of(PortScalar* scalar) {
  double value = interp().numeric_value(scalar);
  if (!std::isfinite(value)) return 0;
  double reduced = std::fmod(std::trunc(value), 4294967296.0);  // exact, and within (-2^32, 2^32)
  if (reduced < 0) reduced += 4294967296.0;
  return static_cast<uint32_t>(reduced);
}

// Sign-extends: on a 64-bit build 0x80000002 becomes 0xFFFFFFFF80000002.
intptr_t key_bits(uint32_t word) { return static_cast<intptr_t>(static_cast<int32_t>(word)); }

bool handle_fits(uintptr_t handle) { return static_cast<uintptr_t>(key_bits(handle_word(handle))) == handle; }

std::string text_of(PortScalar* scalar) { return interp().byte_value(scalar, nullptr); }

// Stops at the first NUL, or at size when there is none.
void set_buffer_text(PortScalar* scalar, const char* buffer, size_t size) {
  interp().set_bytes(scalar, buffer, strnlen(buffer, size));
}

void set_unsigned(PortScalar* scalar, uint32_t value) { interp().set_number(scalar, value); }

void report(PortScalar** slots, long status) {
  if (status == 0) {
    slots[0] = interp().true_value();
    return;
  }
  slots[0] = interp().false_value();
  errno = static_cast<int>(status);
}

void usage_error(const char* usage, const char* name) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  port_fatal(usage, name);
#pragma GCC diagnostic pop
}

CallBuffer::CallBuffer(size_t size)
    : data_(static_cast<unsigned char*>(interp().allocate(size))), size_(size) {
  std::memset(data_, 0, size ? size : 1);
}

CallBuffer::~CallBuffer() { interp().release(data_); }
