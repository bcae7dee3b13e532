// The batch files a front end writes and the delivered driver it calls.
#pragma once
#include <windows.h>

#include <string_view>

// True when the file can be opened for reading.
bool file_readable(const char* path);

// True when the delivered driver (piddrv.bat, archdrv.bat) stands readable in
// the bin directory.
bool driver_present(const char* driver_name);

// The box for a driver call that does not fit the command buffer (caption 514).
void show_call_too_long(const char* driver_name);

// Replaces the file by one that holds the whole text, in one step (see
// common/file_replace.h). ERROR_SUCCESS, or the system's code of what failed: a
// write or close that fails counts as a file not written; the old file then
// stays as it was, or absent, and no replacement is left.
DWORD write_whole_file(const char* path, std::string_view text,
                       DWORD attributes = FILE_ATTRIBUTE_NORMAL);

// write_whole_file for a batch file that the command interpreter runs: the
// text goes out in the console's code page. ERROR_NO_UNICODE_TRANSLATION, with
// nothing written, when that code page cannot carry it.
DWORD write_batch_file(const char* path, std::string_view text,
                       DWORD attributes = FILE_ATTRIBUTE_NORMAL);
