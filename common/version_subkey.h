// The version subkeys of MicroStation's install keys (common/microstation_key.h):
// one per installed version, each with the value PathName. A version registered
// in either registry view counts.
#pragma once
#include <windows.h>

#include <span>

inline constexpr std::size_t SUBKEY_NAME_SIZE = 256;

// 1 when the key under HKEY_LOCAL_MACHINE exists and has a subkey, the
// greatest name (byte by byte, unsigned) then in out; otherwise 0 and out
// empty. out holds at least 256 bytes. view, when given, receives the registry
// view (KEY_WOW64_64KEY or KEY_WOW64_32KEY) in which that subkey stands.
int find_greatest_subkey(const char* key_path, std::span<char> out, REGSAM* view = nullptr);
