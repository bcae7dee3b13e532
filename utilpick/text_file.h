// Whole-file reads and safe rewrites of the small text files in the current
// directory. Results are the system's error code: 0 is success.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

// Reads the whole file into text.
DWORD read_text_file(const char* name, std::string& text);

// Writes text into temp (made anew) and then replaces name with it in one step,
// so that name is either unchanged or complete. temp is removed again on every
// path on which this call made it. On failure, failed (when given) names the
// file that failed: temp, or name for the replacement.
DWORD replace_text_file(const char* name, const char* temp, std::string_view text, const char** failed = nullptr);

// Creates the file when there is none; an existing one is left as it is.
DWORD touch_text_file(const char* name);

// Appends one line ended by CR LF, first ending a last line that has no line
// end; an absent file is created.
DWORD append_text_line(const char* name, std::string_view line);

// The system's text for an error code, without its final line break.
std::string system_error_text(DWORD error);
