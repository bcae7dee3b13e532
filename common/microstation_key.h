// Keys of HKEY_LOCAL_MACHINE that a setup program writes: MicroStation's
// install keys and the product's own key. A 32-bit setup on 64-bit Windows
// registers in the 32-bit registry view, a 64-bit one in the 64-bit view; both
// views count.
#pragma once
#include <windows.h>

// The install keys, in the order they are looked at.
inline constexpr const char* MICROSTATION_KEYS[] = {
    "SOFTWARE\\Bentley\\MicroStation",
    "SOFTWARE\\Norvane\\MicroStation",
};

// 1 when one of the install keys opens for reading values in either registry
// view (it is closed again at once), else 0. No value is read.
int has_microstation_key();

// Opens the key of HKEY_LOCAL_MACHINE with the access asked for: in the 64-bit
// view, and in the 32-bit view when it is not there. The system's code of the
// last try; on success the caller closes the key.
LONG open_machine_key(const char* path, REGSAM access, HKEY* key);
