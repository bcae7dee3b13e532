/*
 * Keeps a pointer to the installed service table, not a copy, so the table must outlive its use;
 * fatal errors and warnings go through it as well.
 */
#include "interp_services.h"

#include <cstdio>
#include <cstdlib>

namespace {
const InterpServices* installed = nullptr;
}

void install_interp_services(const InterpServices* services) { installed = services; }

const InterpServices& interp() {
  if (!installed) {
    // Written straight to stderr, since port_fatal needs the table too and would come back here.
    std::fputs("perl port: interpreter services used before they were installed\n", stderr);
    std::abort();
  }
  return *installed;
}

void port_fatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  interp().vfatal(format, args);
  va_end(args);
  std::abort();  // vfatal does not return
}

void port_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  interp().vwarning(format, args);
  va_end(args);
}
