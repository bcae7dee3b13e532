// Whether MicroStation's setup has registered it: its install keys under
// HKEY_LOCAL_MACHINE. A 32-bit MicroStation on 64-bit Windows registers in the
// 32-bit registry view, a 64-bit one in the 64-bit view; both views count.
#pragma once

// The install keys, in the order they are looked at.
inline constexpr const char* MICROSTATION_KEYS[] = {
    "SOFTWARE\\Bentley\\MicroStation",
    "SOFTWARE\\Norvane\\MicroStation",
};

// 1 when one of the install keys opens for reading values in either registry
// view (it is closed again at once), else 0. No value is read.
int has_microstation_key();
