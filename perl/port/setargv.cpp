// nt_setargv: the interpreter's argument words from the process's command line.
#include <cstring>
#include <ctime>

#include "cmdline.h"
#include "interp_services.h"
#include "nt_platform.h"

void nt_setargv(int* argc, char*** argv) {
  // The split cuts trailing blanks in place; it works on a copy so that the
  // system's own command-line buffer stays as the system made it.
  const char* line = GetCommandLineA();
  size_t length = std::strlen(line);
  auto* copy = static_cast<char*>(interp().allocate(length + 1));
  std::memcpy(copy, line, length + 1);
  argv_block block = nullptr;
  *argc = split_cmdline(copy, &block, 1);
  *argv = block;  // lives as long as the process
  interp().release(copy);
  tzset();
}
