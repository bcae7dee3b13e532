// system, backticks (readpipe) and exec, on the port's process starts.
//
// $? after system holds the low 16 bits of the status (exit code × 256);
// after backticks, the exit code itself. All output is flushed before a child
// starts, as the core does.
#include "process_ops.h"

#include <cstring>

#include "boundary.h"
#include "ops.h"
#include "pipe_layer.h"
#include "port/nt_services.h"
#include "port/pipes.h"
#include "port/spawn.h"

namespace {

PortScalar* port_scalar(SV* sv) { return reinterpret_cast<PortScalar*>(sv); }

// As the core's system and exec begin: each argument becomes a fresh mortal
// string (its get magic runs once), taint is checked, and all output is
// flushed before a child can write.
void take_arguments(pTHX_ SV** mark, SV** sp, const char* what) {
  for (SV** p = mark + 1; p <= sp; ++p) {
    SV* original = *p;
    SvGETMAGIC(original);
    STRLEN length = 0;
    const char* text = SvPV_nomg(original, length);
    *p = newSVpvn_flags(text, length, (SvFLAGS(original) & SVf_UTF8) | SVs_TEMP);
  }
  if (TAINTING_get) {
    TAINT_ENV();
    for (SV** p = mark + 1; p <= sp && !TAINT_get; ++p) (void)SvPV_nolen_const(*p);
    TAINT_PROPER(what);
  }
  PERL_FLUSHALL_FOR_CHILD;
}

void set_child_status(pTHX_ I32 value) { PL_statusvalue = PL_statusvalue_posix = value & 0xFFFF; }

// in_system is 1 exactly while the port runs system's command.
struct InSystem {
  InSystem() { in_system = 1; }
  ~InSystem() { in_system = 0; }
  InSystem(const InSystem&) = delete;
  InSystem& operator=(const InSystem&) = delete;
};

// system: one argument without an indirect object is a command string for
// nt_spawn_cmd; anything else a word list for nt_spawn_list.
OP* pp_nt_system(pTHX) {
  dSP;
  dMARK;
  dORIGMARK;
  dTARGET;
  take_arguments(aTHX_ MARK, SP, "system");
  SV* program = nullptr;
  SV** first = MARK + 1;
  if (PL_op->op_flags & OPf_STACKED) program = *first++;
  const I32 count = static_cast<I32>(SP - first + 1);
  I32 value = 0;
  call_port(aTHX_ [&] {
    InSystem running;
    if (!program && count == 1) {
      value = nt_spawn_cmd(SvPVX(*first));
    } else {
      value = nt_spawn_list(program ? port_scalar(program) : nullptr, reinterpret_cast<PortScalar**>(first), count);
    }
  });
  set_child_status(aTHX_ value);
  SP = ORIGMARK;
  XPUSHi(value);
  RETURN;
}

// Backticks: the command's standard output, read to the end through a text
// pipe; empty, with $? 65535, when the pipe cannot be made.
OP* pp_nt_backtick(pTHX) {
  dSP;
  dTARGET;
  SV* argument = POPs;
  STRLEN length = 0;
  const char* text = SvPV_const(argument, length);
  SV* command = sv_2mortal(newSVpvn(text, length));
  const U8 gimme = GIMME_V;
  TAINT_PROPER("``");
  PERL_FLUSHALL_FOR_CHILD;
  char* writable = SvPVX(command);
  FILE* stream = nullptr;
  call_port(aTHX_ [&] { stream = mypopen(writable, "rt"); });
  PerlIO* fp = stream ? pipe_handle_stream(aTHX_ stream, false) : nullptr;
  if (!fp) {
    set_child_status(aTHX_ -1);
    if (gimme == G_SCALAR) {
      sv_setpvs(TARG, "");
      XPUSHs(TARG);
    }
    RETURN;
  }
  if (gimme == G_VOID) {
    char discard[256];
    while (PerlIO_read(fp, discard, sizeof discard) > 0) {
    }
  } else if (gimme == G_SCALAR) {
    ENTER_with_name("backtick");
    SAVESPTR(PL_rs);
    PL_rs = &PL_sv_undef;
    SvPVCLEAR(TARG);
    while (sv_gets(TARG, fp, SvCUR(TARG)) != nullptr) {
    }
    LEAVE_with_name("backtick");
    XPUSHs(TARG);
    SvTAINTED_on(TARG);
  } else {
    for (;;) {
      SV* line = newSV(79);
      if (!sv_gets(line, fp, 0)) {
        SvREFCNT_dec(line);
        break;
      }
      mXPUSHs(line);
      if (SvLEN(line) - SvCUR(line) > 20) SvPV_shrink_to_cur(line);
      SvTAINTED_on(line);
    }
  }
  set_child_status(aTHX_ close_pipe_stream(aTHX_ fp));
  TAINT;
  RETURN;
}

// The characters for which a command string would go to the Unix shell.
constexpr const char kShellCharacters[] = "$&*(){}[]'\";\\|?<>~`";

bool exec_failed(pTHX_ const char* program) {
  const int saved = errno;
  if (ckWARN(WARN_EXEC)) {
    const char* text = "";
    call_port(aTHX_ [&] { text = nt_strerror(saved); });
    Perl_warner(aTHX_ packWARN(WARN_EXEC), "Can't exec \"%s\": %s", program, text);
  }
  errno = saved;
  return false;
}

// What the core hands to "/bin/sh -c" cannot run: this system has no such
// shell.
bool refuse_shell(pTHX) {
  errno = ENOENT;
  return exec_failed(aTHX_ "/bin/sh");
}

bool exec_words(pTHX_ const char* program, const char* const* words) {
  call_port(aTHX_ [&] { nt_execvp(program, words); });
  // A file that the system cannot execute would go to the shell as a script.
  if (errno == ENOEXEC) return refuse_shell(aTHX);
  return exec_failed(aTHX_ program);
}

const char** word_vector(pTHX_ size_t count) {
  SV* vector = sv_2mortal(newSV(sizeof(char*) * (count + 1)));
  return reinterpret_cast<const char**>(SvPVX(vector));
}

// exec LIST and exec PROGRAM LIST: the words as they are.
bool exec_list(pTHX_ SV* program, SV** first, SV** last) {
  if (last < first) {
    errno = EINVAL;
    return false;
  }
  const size_t count = static_cast<size_t>(last - first + 1);
  const char** words = word_vector(aTHX_ count);
  for (size_t i = 0; i < count; ++i) words[i] = SvPVX(first[i]);
  words[count] = nullptr;
  const char* name = program ? SvPV_nolen(program) : nullptr;
  return exec_words(aTHX_ name && *name ? name : words[0], words);
}

// exec STRING: split at white space, unless it holds a glob special
// character or a newline before its end, or begins with letters and '=';
// those would need the shell.
bool exec_string(pTHX_ char* command) {
  char* start = command;
  while (isSPACE(*start)) ++start;
  char* s = start;
  while (isALPHA(*s)) ++s;
  if (s > start && *s == '=') return refuse_shell(aTHX);
  for (s = start; *s; ++s) {
    if (*s == '\n') {
      if (s[1]) return refuse_shell(aTHX);
      *s = '\0';
      break;
    }
    if (std::strchr(kShellCharacters, *s)) return refuse_shell(aTHX);
  }
  const char** words = word_vector(aTHX_ std::strlen(start) / 2 + 1);
  size_t n = 0;
  for (s = start; *s;) {
    while (isSPACE(*s)) *s++ = '\0';
    if (!*s) break;
    words[n++] = s;
    while (*s && !isSPACE(*s)) ++s;
  }
  words[n] = nullptr;
  if (n == 0) {
    errno = EINVAL;
    return false;
  }
  return exec_words(aTHX_ words[0], words);
}

OP* pp_nt_exec(pTHX) {
  dSP;
  dMARK;
  dORIGMARK;
  dTARGET;
  take_arguments(aTHX_ MARK, SP, "exec");
  bool replaced = false;
  if (PL_op->op_flags & OPf_STACKED) {
    SV* program = *++MARK;
    replaced = exec_list(aTHX_ program, MARK + 1, SP);
  } else if (SP - MARK != 1) {
    replaced = exec_list(aTHX_ nullptr, MARK + 1, SP);
  } else {
    replaced = exec_string(aTHX_ SvPVX(*SP));
  }
  SP = ORIGMARK;
  XPUSHi(replaced ? 1 : 0);
  RETURN;
}

}  // namespace

void install_process_ops() {
  replace_op(OP_SYSTEM, pp_nt_system);
  replace_op(OP_BACKTICK, pp_nt_backtick);
  replace_op(OP_EXEC, pp_nt_exec);
}
