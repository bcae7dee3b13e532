/*
 * Turns a fatal error code and an optional argument into the text to show before the program ends.
 * build_fatal_message has build_text write the message of the code, then appends MUST_EXIT in the
 * same buffer. If either part does not fit, a shorter message with the code replaces everything
 * and the result is false. The buffer belongs to the caller, and nothing is kept between calls.
 */
#include "fatal_messages.h"

#include <cstring>

#include "bounded_format.h"
#include "sweep_limits.h"

namespace {

constexpr const char* kRegistry = "the registry";
constexpr const char* kSeedFile = "binnt\\empty.pid";

bool build_text(std::span<char> out, int code, const char* arg) {
  switch (code) {
    case FATAL_CHANGE_DIRECTORY:
      return format_bounded(
          out,
          "An error was encountered trying to change directories to \"%s\".\n"
          "Either the directory does not exist or access is denied for a component \n"
          "of the path or a component of the path is not a directory or could not\n"
          "change to the library directory for some other reason.",
          arg);
    case FATAL_NO_MATCH:
      return format_bounded(out, "Cannot locate cell libraries in directory %s.", arg);
    case FATAL_TOO_MANY_LIBRARIES:
      return format_bounded(out, "Too many cell libraries.  The limit is %d.", MAX_CELL_LIBRARIES);
    case FATAL_NO_LIBRARIES:
      return format_bounded(out, "No cell libraries at specified cell location - %s.", arg);
    case FATAL_NO_PRODUCT:
      return format_bounded(out, "QARN2D product not present on this machine according to %s.",
                            kRegistry);
    case FATAL_NO_PRODUCT_PATH:
      return format_bounded(out, "Cannot locate QARN2D product using %s.", kRegistry);
    case FATAL_NO_SEED_FILE:
      return format_bounded(out, "Required design file %s%s not found.", arg, kSeedFile);
    case FATAL_DIRECTORY_TOO_LONG:
      return format_bounded(out, "Cell library directory too long.  The limit is %d characters.",
                            static_cast<int>(MAX_DIRECTORY_LENGTH));
    case FATAL_LIBRARY_PATH_TOO_LONG:
      return format_bounded(out,
                            "Cell library path too long in directory %s.  The limit is %d "
                            "characters.",
                            arg, static_cast<int>(MAX_LIBRARY_PATH_LENGTH));
    case FATAL_SEED_PATH_TOO_LONG:
      return format_bounded(out,
                            "Path of the required design file %s too long.  The limit is %d "
                            "characters.",
                            kSeedFile, static_cast<int>(SEED_DESIGN_PATH_SIZE - 1));
    case FATAL_COMMAND_LINE_TOO_LONG:
      // This limit arrives as text in arg, while the other limits are constants.
      return format_bounded(out, "Command line too long.  The limit is %s characters.", arg);
    default:
      // An unknown code still gives a message: 42 reads "Fatal error 42."
      return format_bounded(out, "Fatal error %d.", code);
  }
}

}  // namespace

bool build_fatal_message(std::span<char> out, int code, const char* argument) {
  if (out.empty()) return false;
  // A null pointer must not reach %s, where its effect is undefined.
  if (!argument) argument = "";
  if (build_text(out, code, argument)) {
    std::size_t used = std::strlen(out.data());
    // Writing starts on the message's terminating zero, so the two texts join: after 40 characters
    // in a 512-byte buffer, 472 bytes are left.
    if (format_bounded(out.subspan(used), "%s", MUST_EXIT)) return true;
  }
  // Starts again at the front, over the cut text.
  format_bounded(out, "Message of fatal error %d too long to show.  The limit is %d characters.%s",
                 code, static_cast<int>(out.size() - 1), MUST_EXIT);
  return false;
}
