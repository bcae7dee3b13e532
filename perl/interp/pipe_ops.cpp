// open with a command, close of a pipe handle, and glob through perlglob.
//
// A name that begins with a bar opens a write pipe to the command after it; a
// name that ends with a bar opens a read pipe from the command before it (the
// three-argument modes "|-" and "-|" do the same with one command). Every
// pipe goes through mypopen; every other open goes on to the core.
#include "pipe_ops.h"

#include "boundary.h"
#include "ops.h"
#include "pipe_layer.h"
#include "port/nt_services.h"
#include "port/pipes.h"

namespace {

struct PipeRequest {
  bool writing;
  SV* command;  // a writable mortal copy
};

SV* mortal_text(pTHX_ const char* start, const char* end) {
  return sv_2mortal(newSVpvn(start, static_cast<STRLEN>(end - start)));
}

// An open's name or mode as the core reads it: white space around it does
// not count, and a leading '+' (read-write) is passed over unless the text
// ends in a bar.
struct ModeText {
  const char* p;
  const char* end;
};

ModeText mode_text(pTHX_ SV* sv) {
  STRLEN length = 0;
  const char* p = SvPV_const(sv, length);
  const char* end = p + length;
  while (end > p && isSPACE(end[-1])) --end;
  while (p < end && isSPACE(*p)) ++p;
  if (end - p > 1 && *p == '+' && end[-1] != '|') ++p;
  return ModeText{p, end};
}

// The two-argument form: a name that begins with '<' or '>' names a file.
bool two_argument_pipe(pTHX_ SV* name, PipeRequest* request) {
  auto [p, end] = mode_text(aTHX_ name);
  if (p < end && *p == '|') {
    for (++p; p < end && isSPACE(*p); ++p) {
    }
    *request = PipeRequest{true, mortal_text(aTHX_ p, end)};
    return true;
  }
  if (p < end && (*p == '<' || *p == '>')) return false;
  if (end - p > 1 && end[-1] == '|') {
    for (--end; end > p && isSPACE(end[-1]); --end) {
    }
    *request = PipeRequest{false, mortal_text(aTHX_ p, end)};
    return true;
  }
  return false;
}

// The three-argument modes "|-" (write) and "-|" (read), with one command.
bool three_argument_pipe(pTHX_ SV* mode, SV** commands, SSize_t count, PipeRequest* request) {
  auto [p, end] = mode_text(aTHX_ mode);
  if (end - p < 2) return false;
  bool writing = p[0] == '|' && p[1] == '-';
  if (!writing && !(p[0] == '-' && p[1] == '|')) return false;
  if (count > 1) Perl_croak(aTHX_ "List form of piped open not implemented");
  STRLEN command_length = 0;
  const char* command = SvPV_const(commands[0], command_length);
  *request = PipeRequest{writing, mortal_text(aTHX_ command, command + command_length)};
  return true;
}

// Before a re-open, as the core does: a standard stream (descriptors 0 to 2,
// or a handle opened on "-") is never closed; any other is, a pipe through
// mypclose, with the core's warning when that fails.
bool holds_standard_stream(pTHX_ IO* io) {
  if (!IoIFP(io)) return false;
  if (IoTYPE(io) == IoTYPE_STD) return true;
  const int fd = PerlIO_fileno(IoIFP(io));
  return fd >= 0 && fd <= PL_maxsysfd;
}

void close_for_reopen(pTHX_ GV* gv, IO* io) {
  PerlIO* in = IoIFP(io);
  PerlIO* out = IoOFP(io);
  if (!in || holds_standard_stream(aTHX_ io)) return;
  const int old_fd = PerlIO_fileno(in);
  const bool pipe = IoTYPE(io) == IoTYPE_PIPE && is_pipe_stream(in);
  IoIFP(io) = IoOFP(io) = nullptr;
  IoTYPE(io) = IoTYPE_CLOSED;
  int result = 0;
  if (pipe) {
    result = close_pipe_stream(aTHX_ in);
  } else if (out && out != in) {
    result = PerlIO_close(out);
    PerlIO_close(in);
  } else {
    result = PerlIO_close(in);
  }
  if (result == EOF && old_fd > PL_maxsysfd) {
    PerlIO_printf(Perl_error_log, "Warning: unable to close filehandle %" HEKf " properly.\n",
                  HEKfARG(GvENAME_HEK(gv)));
  }
}

// Opens the pipe on the handle: true when the command started.
bool open_pipe(pTHX_ GV* gv, bool writing, SV* command) {
  IO* io = GvIOn(gv);
  close_for_reopen(aTHX_ gv, io);
  PERL_FLUSHALL_FOR_CHILD;
  char* text = SvPVX(command);
  FILE* stream = nullptr;
  call_port(aTHX_ [&] { stream = mypopen(text, writing ? "wt" : "rt"); });
  if (!stream) return false;
  PerlIO* fp = pipe_handle_stream(aTHX_ stream, writing);
  if (!fp) return false;
  // A standard stream that the handle held stays open behind the pipe.
  IoIFP(io) = fp;
  IoOFP(io) = writing ? fp : nullptr;
  IoTYPE(io) = IoTYPE_PIPE;
  return true;
}

// open: a pipe when the name (or the three-argument mode) asks for one, else
// the core's open. Tied handles and directory handles go to the core too.
OP* pp_nt_open(pTHX) {
  SV** sp = PL_stack_sp;
  SV** mark = PL_stack_base + TOPMARK;
  GV* gv = MUTABLE_GV(mark[1]);
  if (!isGV(gv) && !(SvTYPE(gv) == SVt_PVLV && isGV_with_GP(gv))) return original_pp(OP_OPEN)(aTHX);
  IO* io = GvIOp(gv);
  if (io && (IoDIRP(io) || SvTIED_mg(reinterpret_cast<const SV*>(io), PERL_MAGIC_tiedscalar)))
    return original_pp(OP_OPEN)(aTHX);

  SV* name = mark + 1 < sp ? mark[2] : GvSVn(gv);
  const SSize_t commands = sp - (mark + 2);
  PipeRequest request{};
  bool is_pipe = commands > 0 ? three_argument_pipe(aTHX_ name, mark + 3, commands, &request)
                              : two_argument_pipe(aTHX_ name, &request);
  if (!is_pipe) return original_pp(OP_OPEN)(aTHX);

  POPMARK;
  if (io) IoFLAGS(io) &= ~IOf_UNTAINT;
  TAINT_PROPER("piped open");
  bool ok = open_pipe(aTHX_ gv, request.writing, request.command);
  sp = mark;
  if (ok) {
    mXPUSHi(1);
  } else {
    XPUSHs(&PL_sv_undef);
  }
  PUTBACK;
  return NORMAL;
}

// close of a pipe handle: $? gets the low 16 bits of mypclose's result, and
// close is true only when that result is 0.
OP* pp_nt_close(pTHX) {
  SV** sp = PL_stack_sp;
  const bool no_argument = MAXARG == 0 || !TOPs;
  GV* gv = no_argument ? PL_defoutgv : MUTABLE_GV(TOPs);
  IO* io = gv && isGV_with_GP(gv) ? GvIO(gv) : nullptr;
  if (!io || SvTIED_mg(reinterpret_cast<const SV*>(io), PERL_MAGIC_tiedscalar) || IoTYPE(io) != IoTYPE_PIPE ||
      !is_pipe_stream(IoIFP(io)))
    return original_pp(OP_CLOSE)(aTHX);

  if (MAXARG != 0) --sp;
  PerlIO* fp = IoIFP(io);
  IoIFP(io) = IoOFP(io) = nullptr;
  IoLINES(io) = 0;
  IoPAGE(io) = 0;
  IoLINES_LEFT(io) = IoPAGE_LEN(io);
  IoTYPE(io) = IoTYPE_CLOSED;
  const int result = close_pipe_stream(aTHX_ fp);
  PL_statusvalue = PL_statusvalue_posix = result & 0xFFFF;
  XPUSHs(boolSV(result == 0));
  PUTBACK;
  return NORMAL;
}

// The glob operator: "perlglob <pattern> |" opened as a read pipe on the
// operator's own handle, read a line at a time by the core's readline, which
// cuts each line's newline and skips a line that holds one of the glob
// special characters and names no file (an unmatched pattern echoed back).
// Lines end at newlines, whatever $/ holds.
bool start_glob(pTHX_ GV* gv, SV* pattern) {
  SV* name = sv_2mortal(newSVpvs("perlglob "));
  sv_catsv_nomg(name, pattern);
  sv_catpvs(name, " |");
  PipeRequest request{};
  if (two_argument_pipe(aTHX_ name, &request) && open_pipe(aTHX_ gv, false, request.command)) return true;
  if (ckWARN(WARN_GLOB)) {
    int saved = errno;
    const char* text = "";
    call_port(aTHX_ [&] { text = nt_strerror(saved); });
    Perl_warner(aTHX_ packWARN(WARN_GLOB), "glob failed (can't start child: %s)", text);
    errno = saved;
  }
  return false;
}

OP* pp_nt_glob(pTHX) {
  // glob replaced by the script (CORE::GLOBAL::glob) is the core's business.
  if (PL_op->op_flags & OPf_SPECIAL) return original_pp(OP_GLOB)(aTHX);
  dSP;
  GV* gv = MUTABLE_GV(POPs);
  PUTBACK;
  if (SvGMAGICAL(TOPs)) TOPs = sv_2mortal(newSVsv(TOPs));

  ENTER_with_name("glob");
  if (TAINTING_get) {
    TAINT;
    taint_proper(PL_no_security, "glob");
  }
  SAVESPTR(PL_last_in_gv);
  PL_last_in_gv = gv;
  SAVESPTR(PL_rs);
  PL_rs = newSVpvs_flags("\n", SVs_TEMP);
  IO* io = GvIOn(gv);
  OP* next = nullptr;
  if (IoIFP(io) || start_glob(aTHX_ gv, TOPs)) {
    next = Perl_do_readline(aTHX);
  } else {
    SPAGAIN;
    (void)POPs;
    if (GIMME_V == G_SCALAR) XPUSHs(&PL_sv_undef);
    PUTBACK;
    next = NORMAL;
  }
  LEAVE_with_name("glob");
  return next;
}

// A hook the core consults when it compiles a glob: with one installed it
// does not load its own glob module. It is never called, since the glob
// operator is ours.
void glob_hook(pTHX) { Perl_croak(aTHX_ "panic: the core's glob was called"); }

}  // namespace

void install_pipe_ops(pTHX) {
  PL_globhook = glob_hook;
  replace_op(OP_OPEN, pp_nt_open);
  replace_op(OP_CLOSE, pp_nt_close);
  replace_op(OP_GLOB, pp_nt_glob);
}
