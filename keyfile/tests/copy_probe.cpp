// keyfile_copy_probe: runs one file utility for the Win32 box tests.
//   keyfile_copy_probe copy|move|console <source> <target>
// The exit code is the utility's result (2 for a wrong command line).
#include <cstring>

#include "keyfile/file_utils.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  if (std::strcmp(argv[1], "copy") == 0) return keyfile::copy_file(argv[2], argv[3]);
  if (std::strcmp(argv[1], "move") == 0) return keyfile::move_file(argv[2], argv[3]);
  if (std::strcmp(argv[1], "console") == 0) return keyfile::copy_file_console(argv[2], argv[3]);
  return 2;
}
