// MicroStation's install keys under HKEY_LOCAL_MACHINE: one subkey per
// installed version, each with the value PathName. A 32-bit MicroStation on
// 64-bit Windows writes them in the 32-bit registry view, a 64-bit one in the
// 64-bit view; either counts.
#pragma once
#include <windows.h>

#include <span>

inline constexpr const char* MICROSTATION_KEYS[] = {"SOFTWARE\\Bentley\\MicroStation",
                                                    "SOFTWARE\\Norvane\\MicroStation"};
inline constexpr std::size_t SUBKEY_NAME_SIZE = 256;

// 1 when the key exists and has a subkey, the greatest name (byte by byte,
// unsigned) then in out; otherwise 0 and out empty. out holds at least 256
// bytes. view, when given, receives the registry view (KEY_WOW64_64KEY or
// KEY_WOW64_32KEY) in which that subkey stands.
int find_greatest_subkey(const char* key_path, std::span<char> out, REGSAM* view = nullptr);

// 1 when one of MicroStation's install keys can be opened for reading values.
int has_microstation_key();
