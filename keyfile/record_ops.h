// Changing a keyed file: appending a record and inserting its key, deleting
// a record by its key, updating a record in place or by a new copy.
#pragma once
#include <cstdint>

#include "keyfile/handle.h"

namespace keyfile {

// Appends the record and inserts its key; grows the file first when the
// record count has reached the capacity. 1, or a negative code (also in
// kf_last_error): KF_ERR_OTHER for a read-only handle (last error
// KF_ERR_READ_ONLY), an unknown key type, a failed growth or a file that has
// no room it could add; KF_ERR_RECORD_LEN for a record shorter than its key;
// KF_ERR_DUPLICATE for a key already present; KF_ERR_WRITE for a short
// write. A call that fails leaves the file byte for byte and the handle as
// they were (a growth it did first stays done: the grown file holds the same
// records).
int insert_keyed_record(KeyedFile& kf, const void* record, int32_t length);

// Flags the key's record deleted and removes the key. The key holds the
// key's bytes (key length for strings, 4 or 2 for integers). 1, or a
// negative code: KF_ERR_READ_ONLY, KF_ERR_NOT_FOUND, KF_ERR_SEEK, KF_ERR_READ,
// KF_ERR_WRITE, or a tree step's handle error; a failed call changes nothing.
int delete_keyed_record(KeyedFile& kf, const void* key);

// Rewrites the record of the record's key: in place when the new one is no
// longer than the stored one, else appended and the key pointed at the new
// copy before the old one is flagged deleted. 1, or KF_ERR_OTHER with the
// cause in kf_last_error (KF_ERR_NOT_FOUND for an absent key); a failed call
// changes nothing. In place only over a record that lies wholly in the file.
int update_keyed_record(KeyedFile& kf, const void* record, int32_t length);

}  // namespace keyfile
