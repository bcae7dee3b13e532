// Result codes of the keyed-record file library. Public operations return 1
// (or a handle) on success and one of these on failure, and keep the last
// failure in kf_last_error; inner routines set only the handle's error.
#pragma once
#include <cstdint>

namespace keyfile {

inline constexpr int32_t KF_ERR_READ = -1;        // a read failed, returned nothing, or gave bytes
                                                  // that cannot be what the format says
inline constexpr int32_t KF_ERR_WRITE = -2;       // a write failed or was short
inline constexpr int32_t KF_ERR_SEEK = -3;        // a seek failed or missed its offset
inline constexpr int32_t KF_ERR_KEY_LEN = -4;     // key length over 50 (or below 0)
inline constexpr int32_t KF_ERR_DUPLICATE = -5;   // key already in the tree
inline constexpr int32_t KF_ERR_NAME = -10;       // last path component over 14 characters
inline constexpr int32_t KF_ERR_EXISTS = -11;     // create: the file exists
inline constexpr int32_t KF_ERR_KEY_TYPE = -12;   // key type not 1, 2 or 3
inline constexpr int32_t KF_ERR_OPEN = -13;       // the file could not be created or opened
inline constexpr int32_t KF_ERR_NO_FILE = -14;    // open: the file does not exist
inline constexpr int32_t KF_ERR_MODE = -15;       // open mode neither 1 nor 2
inline constexpr int32_t KF_ERR_READ_ONLY = -16;  // a change asked of a read-only handle
inline constexpr int32_t KF_ERR_NOT_FOUND = -17;  // the key is not in the tree
inline constexpr int32_t KF_ERR_BAD_FD = -18;     // descriptor outside 1 to 128
inline constexpr int32_t KF_ERR_SIGNATURE = -19;  // the file's signature is another
inline constexpr int32_t KF_ERR_EMPTY = -20;      // the file holds no records
inline constexpr int32_t KF_ERR_RECORD_LEN = -21; // a record is longer than the caller's buffer
inline constexpr int32_t KF_ERR_TOO_MANY = -22;   // the project list holds more than it can show
inline constexpr int32_t KF_ERR_OTHER = -99;      // everything else, and the end of a scan

// The last failure code of a public operation in this process; 0 at start.
extern int32_t kf_last_error;

}  // namespace keyfile
