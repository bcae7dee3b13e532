// What the calls on whole keys (security, hive files, other machines) share
// with the value and subkey calls of registry.cpp.
#pragma once
#include <string>
#include <vector>

#include "internal.h"

namespace ntlayer::registry {

bool predefined_key(HKEY key);
// The directory of the key a handle names, when the handle carries `right`
// (0: any handle); ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED or
// ERROR_KEY_DELETED otherwise. Empty without a registry.
LSTATUS key_directory(HKEY key, REGSAM right, std::string* dir);
// The existing key at `subkey` (a backslash path) below the key `dir`.
LSTATUS subkey_directory(const std::string& dir, LPCSTR subkey, std::string* found);
LSTATUS subkey_parts(LPCSTR subkey, std::vector<std::string>* parts);
bool make_key_directories(const std::string& dir);
// Whether a handle of this process is open on the key `dir` or on a key below it.
bool key_open_within(const std::string& dir);

// The key's whole security descriptor (owner, group and access list), in bytes.
DWORD full_descriptor_size(const std::string& dir);

// A key that RegLoadKeyA made from a hive file (its %hive file names it).
bool is_hive_root(const std::string& dir);

}  // namespace ntlayer::registry
