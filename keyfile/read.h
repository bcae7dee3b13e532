// Reading a record by its key or in key order.
#pragma once
#include <cstddef>
#include <cstdint>

#include "keyfile/handle.h"

namespace keyfile {

// Copies into the buffer the record that the mode picks and stores its length:
//   "eq"  the record whose key equals the key
//   "gt"  the record of the smallest key greater than the key
//   "ge"  the key's record when the key is present, else as "gt"
//   "sq"  the record of the smallest key greater than the scan cursor's key
//         (the key is not used); null means "sq"
// The key buffer holds the key as it stands in a record: key-length bytes for
// a string key, 4 bytes (KEY_INT32) or 2 bytes (KEY_INT16) little-endian.
// Returns 1, or a negative code; a record longer than buffer_size is refused
// with KF_ERR_RECORD_LEN and nothing is copied.
int read_keyed_record(KeyedFile& kf, const void* key, void* buffer, std::size_t buffer_size,
                      int32_t& length, const char* mode);

}  // namespace keyfile
