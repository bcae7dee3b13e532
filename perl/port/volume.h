// Drive roots and letter case of volumes, shared by wildcard expansion, the
// FsType variable and (later) directory streams.
#pragma once
#include <cstddef>

// The root of the drive a full path lies on: the path cut after its first
// separator (\ or /), such as "C:\" for "C:\work\x". False when the path has
// no separator or the root does not fit.
bool drive_root_of(const char* full_path, char* root, size_t size);

// The root of the current directory's drive.
bool current_drive_root(char* root, size_t size);

// Whether the volume with that root reports case-sensitive search; false also
// when its information cannot be read.
bool volume_keeps_case(const char* root);

// A to Z become a to z; nothing else changes.
void lower_ascii(char* text);
