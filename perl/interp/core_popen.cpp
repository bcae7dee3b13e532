// The core's own pipe opens on the port: the magic ARGV open of a name such as
// "cmd |" (<> and the -n and -p loops) and any other two-argument pipe open the
// core makes itself reach mypopen, never the core's popen with its /bin/sh.
//
// The perl executable is linked with --wrap for Perl_my_popen and
// Perl_my_pclose, so the core's calls of them come here.
#include <cstring>

#include "boundary.h"
#include "pipe_layer.h"
#include "port/pipes.h"

extern "C" {

PerlIO* __wrap_Perl_my_popen(pTHX_ const char* cmd, const char* mode) {
  const bool writing = mode[0] == 'w';
  const bool binary = std::strchr(mode, 'b') != nullptr;
  PERL_FLUSHALL_FOR_CHILD;
  SV* command = sv_2mortal(newSVpv(cmd, 0));
  char* text = SvPVX(command);
  const char* port_mode = writing ? (binary ? "wb" : "wt") : (binary ? "rb" : "rt");
  FILE* stream = nullptr;
  call_port(aTHX_ [&] { stream = mypopen(text, port_mode); });
  return stream ? pipe_handle_stream(aTHX_ stream, writing) : nullptr;
}

I32 __wrap_Perl_my_pclose(pTHX_ PerlIO* ptr) {
  if (is_pipe_stream(ptr)) return close_pipe_stream(aTHX_ ptr);
  // Not one of ours: no child of this process stands behind it.
  PerlIO_close(ptr);
  errno = ECHILD;
  return -1;
}

}  // extern "C"
