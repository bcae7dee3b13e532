// The directory built-ins on the port's directory streams. A handle's stream
// hangs on its IO as magic of our own (the core's own directory slot would
// have the core close it as a system stream), and the magic's free hook
// releases a stream that the script never closed.
#include "dir_ops.h"

#include <climits>

#include "boundary.h"
#include "ops.h"
#include "port/nt_dir.h"

namespace {

int free_stream(pTHX_ SV*, MAGIC* mg) {
  auto* dir = reinterpret_cast<nt_dir*>(mg->mg_ptr);
  mg->mg_ptr = nullptr;
  if (dir) call_port(aTHX_ [&] { nt_closedir(dir); });
  return 0;
}

const MGVTBL stream_vtbl = {nullptr, nullptr, nullptr, nullptr, free_stream, nullptr, nullptr, nullptr};

MAGIC* stream_magic(pTHX_ IO* io) { return mg_findext(reinterpret_cast<SV*>(io), PERL_MAGIC_ext, &stream_vtbl); }

nt_dir* stream_of(pTHX_ IO* io) {
  MAGIC* mg = stream_magic(aTHX_ io);
  return mg ? reinterpret_cast<nt_dir*>(mg->mg_ptr) : nullptr;
}

void set_stream(pTHX_ IO* io, nt_dir* dir) {
  MAGIC* mg = stream_magic(aTHX_ io);
  if (!mg) mg = sv_magicext(reinterpret_cast<SV*>(io), nullptr, PERL_MAGIC_ext, &stream_vtbl, nullptr, 0);
  mg->mg_ptr = reinterpret_cast<char*>(dir);
}

// A built-in on a handle without a stream: the core's warning, EBADF unless
// something else set errno.
void no_stream(pTHX_ GV* gv) {
  Perl_ck_warner(aTHX_ packWARN(WARN_IO), "%s() attempted on invalid dirhandle %" HEKf, OP_NAME(PL_op),
                 HEKfARG(GvENAME_HEK(gv)));
  if (!errno) SETERRNO(EBADF, RMS_DIR);
}

// opendir: a stream already on the handle is closed first. A failed open is
// false, with errno 9 unless the open set it.
OP* pp_nt_open_dir(pTHX) {
  dSP;
  const char* name = POPpconstx;
  GV* gv = MUTABLE_GV(POPs);
  IO* io = GvIOn(gv);
  nt_dir* old = stream_of(aTHX_ io);
  if (old) set_stream(aTHX_ io, nullptr);
  nt_dir* dir = nullptr;
  errno = 0;
  call_port(aTHX_ [&] {
    if (old) nt_closedir(old);
    dir = nt_opendir(name);
  });
  if (!dir) {
    if (!errno) SETERRNO(EBADF, RMS_DIR);
    RETPUSHUNDEF;
  }
  set_stream(aTHX_ io, dir);
  RETPUSHYES;
}

// readdir: one name in scalar context (undef at the end), all remaining
// names in list context.
OP* pp_nt_readdir(pTHX) {
  dSP;
  const U8 gimme = GIMME_V;
  GV* gv = MUTABLE_GV(POPs);
  IO* io = GvIOn(gv);
  nt_dir* dir = stream_of(aTHX_ io);
  if (!dir) {
    no_stream(aTHX_ gv);
    if (gimme == G_LIST) RETURN;
    RETPUSHUNDEF;
  }
  while (nt_dirent* entry = nt_readdir(dir)) {
    SV* sv = newSVpvn(entry->d_name, static_cast<STRLEN>(entry->d_namlen));
    if (!(IoFLAGS(io) & IOf_UNTAINT)) SvTAINTED_on(sv);
    mXPUSHs(sv);
    if (gimme != G_LIST) RETURN;
  }
  if (gimme != G_LIST) RETPUSHUNDEF;
  RETURN;
}

OP* pp_nt_telldir(pTHX) {
  dSP;
  dTARGET;
  GV* gv = MUTABLE_GV(POPs);
  nt_dir* dir = stream_of(aTHX_ GvIOn(gv));
  if (!dir) {
    no_stream(aTHX_ gv);
    RETPUSHUNDEF;
  }
  PUSHi(static_cast<IV>(nt_telldir(dir)));
  RETURN;
}

// seekdir: a number that no long holds is no position of any stream.
OP* pp_nt_seekdir(pTHX) {
  dSP;
  const IV position = POPi;
  GV* gv = MUTABLE_GV(POPs);
  nt_dir* dir = stream_of(aTHX_ GvIOn(gv));
  if (!dir) {
    no_stream(aTHX_ gv);
    RETPUSHUNDEF;
  }
  nt_seekdir(dir, position >= 0 && position <= LONG_MAX ? static_cast<long>(position) : -1);
  RETPUSHYES;
}

OP* pp_nt_rewinddir(pTHX) {
  dSP;
  GV* gv = MUTABLE_GV(POPs);
  nt_dir* dir = stream_of(aTHX_ GvIOn(gv));
  if (!dir) {
    no_stream(aTHX_ gv);
    RETPUSHUNDEF;
  }
  nt_rewinddir(dir);
  RETPUSHYES;
}

OP* pp_nt_closedir(pTHX) {
  dSP;
  GV* gv = MUTABLE_GV(POPs);
  IO* io = GvIOn(gv);
  nt_dir* dir = stream_of(aTHX_ io);
  if (!dir) {
    no_stream(aTHX_ gv);
    RETPUSHUNDEF;
  }
  set_stream(aTHX_ io, nullptr);
  call_port(aTHX_ [&] { nt_closedir(dir); });
  RETPUSHYES;
}

}  // namespace

void install_dir_ops() {
  replace_op(OP_OPEN_DIR, pp_nt_open_dir);
  replace_op(OP_READDIR, pp_nt_readdir);
  replace_op(OP_TELLDIR, pp_nt_telldir);
  replace_op(OP_SEEKDIR, pp_nt_seekdir);
  replace_op(OP_REWINDDIR, pp_nt_rewinddir);
  replace_op(OP_CLOSEDIR, pp_nt_closedir);
}
