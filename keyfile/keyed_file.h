// Creating, opening and closing keyed files.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "keyfile/handle.h"

namespace keyfile {

// A writable handle on a new file, or null with kf_last_error set.
KeyedFile* create_keyed_file(std::string_view path, int32_t signature, int32_t key_type,
                             int32_t key_offset, int32_t key_length, int32_t capacity,
                             int32_t growth);

// A handle (mode OPEN_READ_ONLY or OPEN_UPDATE), or null with kf_last_error set.
KeyedFile* open_keyed_file(std::string_view path, int32_t signature, int32_t mode);

// 1 after the file was closed and the handle released; KF_ERR_OTHER when the
// header of a writable file could not be written (the handle stays open).
// A handle left unusable by a failed growth is released without a write.
int close_keyed_file(KeyedFile* kf);

// For scoped use: closes the handle, and when a writable handle cannot write
// its header, still gives back its descriptor and memory.
struct KeyedFileCloser {
  void operator()(KeyedFile* kf) const;
};
using KeyedFilePtr = std::unique_ptr<KeyedFile, KeyedFileCloser>;

}  // namespace keyfile
