// Reading and writing a key's security descriptor. Both pass whole
// self-relative descriptors: the read is sized by the system's answer, and a
// script's descriptor goes to the system only when its parts lie within the
// script's string.
#include <algorithm>
#include <cstring>

#include "nt_platform.h"
#include "interp_services.h"
#include "reg_args.h"
#include "reg_subs.h"

namespace {

constexpr size_t kDescriptorHeader = 20;  // revision, control and the four part offsets
constexpr unsigned kSelfRelative = 0x8000;
constexpr int kReadTries = 4;             // the descriptor may change between the calls

// A SID at `offset`: its header and subauthorities lie within the bytes.
bool sid_fits(const unsigned char* bytes, size_t length, uint32_t offset) {
  if (offset == 0) return true;
  if (offset > length || length - offset < 8) return false;
  return 8 + 4 * static_cast<size_t>(bytes[offset + 1]) <= length - offset;
}

// An access list at `offset`: its header lies within the bytes and so does
// the size it states for itself.
bool acl_fits(const unsigned char* bytes, size_t length, uint32_t offset) {
  if (offset == 0) return true;
  if (offset > length || length - offset < 8) return false;
  size_t size = bytes[offset + 2] | (bytes[offset + 3] << 8);
  return size >= 8 && size <= length - offset;
}

// A self-relative descriptor whose parts lie within `length` bytes.
bool descriptor_fits(const unsigned char* bytes, size_t length) {
  if (length < kDescriptorHeader || bytes[0] != 1) return false;
  if (!((bytes[2] | (bytes[3] << 8)) & kSelfRelative)) return false;
  return sid_fits(bytes, length, little_endian_word(bytes + 4)) &&
         sid_fits(bytes, length, little_endian_word(bytes + 8)) &&
         acl_fits(bytes, length, little_endian_word(bytes + 12)) &&
         acl_fits(bytes, length, little_endian_word(bytes + 16));
}

}  // namespace

void us_RegGetKeySecurity(int count, PortScalar** slots) {
  if (count != 3) usage_error("usage: &RegGetKeySecurity($hkey, $security_info, $security_descriptor);\n");
  HKEY key = key_of<HKEY>(slots[1]);
  SECURITY_INFORMATION information = word_of(slots[2]);
  DWORD size = kDescriptorHeader;
  LSTATUS status = ERROR_INSUFFICIENT_BUFFER;
  for (int i = 0; i < kReadTries && status == ERROR_INSUFFICIENT_BUFFER; ++i) {
    CallBuffer buffer(size);
    DWORD given = size;
    status = RegGetKeySecurity(key, information, buffer.data(), &size);
    if (status == ERROR_SUCCESS) {
      interp().set_bytes(slots[3], reinterpret_cast<const char*>(buffer.data()), std::min(size, given));
    } else if (status == ERROR_INSUFFICIENT_BUFFER && size <= given) {
      break;  // no size to go on
    }
  }
  report(slots, status);
}

void us_RegSetKeySecurity(int count, PortScalar** slots) {
  if (count != 3) usage_error("usage: &RegSetKeySecurity($hkey, $security_info, $security_descriptor);\n");
  const InterpServices& in = interp();
  HKEY key = key_of<HKEY>(slots[1]);
  size_t info_length = 0;
  const auto* info = reinterpret_cast<const unsigned char*>(in.byte_value(slots[2], &info_length));
  if (info_length < 4) {
    report(slots, ERROR_INVALID_PARAMETER);
    return;
  }
  SECURITY_INFORMATION information = little_endian_word(info);
  size_t length = 0;
  const char* bytes = in.byte_value(slots[3], &length);
  CallBuffer descriptor(length);  // aligned, as the system reads it
  std::memcpy(descriptor.data(), bytes, length);
  if (!descriptor_fits(descriptor.data(), length)) {
    report(slots, ERROR_INVALID_SECURITY_DESCR);
    return;
  }
  report(slots, RegSetKeySecurity(key, information, descriptor.data()));
}
