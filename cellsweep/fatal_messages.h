// The texts of cellsweep's fatal errors.
#pragma once
#include <span>

enum FatalCode {
  FATAL_CHANGE_DIRECTORY = 1,  // argument: directory
  FATAL_NO_MATCH = 2,          // argument: directory
  FATAL_TOO_MANY_LIBRARIES = 3,
  FATAL_NO_LIBRARIES = 4,  // argument: directory
  FATAL_NO_PRODUCT = 5,
  FATAL_NO_PRODUCT_PATH = 6,
  FATAL_NO_SEED_FILE = 7,  // argument: product root
  // Input longer than the buffer that must hold it.
  FATAL_DIRECTORY_TOO_LONG = 8,
  FATAL_LIBRARY_PATH_TOO_LONG = 9,  // argument: directory
  FATAL_SEED_PATH_TOO_LONG = 10,
  FATAL_COMMAND_LINE_TOO_LONG = 11,  // argument: the most characters that fit
};

// The closing line of every fatal message but the initialise failure's.
inline constexpr const char* MUST_EXIT = "\n\n     Must exit.\n";

// Builds the message of the code with MUST_EXIT after it. When that does not
// fit, the buffer gets a shorter message of ours that names the code, and the
// result is false.
bool build_fatal_message(std::span<char> out, int code, const char* argument);
