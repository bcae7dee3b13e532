// Keys as the tree stores and compares them: string keys byte by byte as
// unsigned values up to the first NUL, integer keys as signed int32.
#pragma once
#include "keyfile/handle.h"

namespace keyfile {

// The key length that string routines may use: the handle's, kept inside the
// slot whatever a header says.
int32_t bounded_key_length(const KeyedFile& kf);

// A caller's key: key-length bytes from the buffer, ended with a NUL.
StrKey make_str_key(const KeyedFile& kf, const void* bytes);
// A caller's integer key by the file's key type: 4 bytes, or 2 bytes widened
// with zeros for KEY_INT16; little-endian, as in a record.
IntKey make_int_key(const KeyedFile& kf, const void* bytes);

// Negative, 0 or positive as a is below, equal to or above b.
int compare_str_keys(const StrKey& a, const StrKey& b);
int compare_int_keys(IntKey a, IntKey b);

StrKey slot_str_key(const KeyedFile& kf, const BtreeNode& node, int index);
IntKey slot_int_key(const BtreeNode& node, int index);

// The blanks with which create and open start the string cursor.
StrKey blank_str_key(const KeyedFile& kf);

// Sets the cursor of the file's key type to where a fresh scan starts.
void reset_cursor(KeyedFile& kf);

}  // namespace keyfile
