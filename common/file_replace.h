// Replacing a file in one step: the new content goes into a file beside it,
// which then takes the old one's place by a rename on the same volume, so that
// a failure at any point leaves the old file as it was.
#pragma once
#include <windows.h>

#include <string>

// The name of the new content's file beside the target: the target's name and
// ".new", which no delivered or written file of the product bears.
std::string replacement_name(const char* path);

// Renames the written replacement over the target, through to the disk. On
// failure (the system's code is kept for GetLastError) the replacement is
// removed and the target is untouched.
bool put_replacement(const char* replacement, const char* path);
