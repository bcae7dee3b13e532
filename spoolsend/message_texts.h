// The texts of spoolsend's message boxes.
#pragma once
#include <cstddef>

inline constexpr const char* kBoxTitle = "spoolsend";

inline constexpr const char* kUsageIntro =
    "spoolsend is a utility used for printing PostScript or ASCII files.";
inline constexpr const char* kArgumentsText =
    "spoolsend expects at least three arguments:  file type flag (-a, -d, -f or -p), printer "
    "queue and file specification(s).";
inline constexpr const char* kFlagText =
    "File type flag must be either -p for a PostScript file or -a, -d or -f for an ASCII file "
    "printed as raw data, using queue defaults or using queue defaults with font selections, "
    "respectively";

// Refusals of input that does not fit the command-line fields.
inline constexpr const char* kQueueTooLongText =
    "The printer queue name is longer than 79 characters.";
inline constexpr const char* kFileNameTooLongText =
    "A file name is longer than 511 characters.";
inline constexpr const char* kTooManyFilesText =
    "spoolsend prints at most 100 files at a time.";

// Shown when the system has no text for an error code: "%lu" is the code.
inline constexpr const char* kNoSystemTextFormat =
    "spoolsend failed with error %lu, for which the system has no message text.";
// Shown when a call failed but left no error code (the system's text for code
// 0 would say that the operation completed successfully).
inline constexpr const char* kNoErrorCodeText =
    "spoolsend failed, and the system gave no error code for the failure.";

inline constexpr std::size_t kUsageBufferSize = 1024;

// The usage box's text: the introduction, a blank line, then the arguments and
// the flag texts two blanks apart. Returns the length written.
int format_usage_text(char (&buffer)[kUsageBufferSize]);
