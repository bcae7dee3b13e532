// Replaced built-ins: sleep, getlogin and ioctl on the port's services, and the
// built-ins this system refuses, each with its own text; the process and pipe
// built-ins join from their own files.
#include "ops.h"

#include "boundary.h"
#include "dir_ops.h"
#include "inplace_edit.h"
#include "pipe_ops.h"
#include "port/nt_services.h"
#include "process_ops.h"
#include "socket_ops.h"

namespace {

// sleep: with an argument whose text is not empty, that many seconds;
// otherwise the port's longest wait. Yields the whole seconds that passed.
OP* pp_nt_sleep(pTHX) {
  dSP;
  dTARGET;
  bool has_duration = false;
  IV seconds = 0;
  if (MAXARG >= 1) {
    SV* arg = POPs;
    STRLEN length = 0;
    // Called only for the length of the text. Undef and "" have length 0 and choose the longest
    // wait, while "0" has length 1 and asks for zero seconds.
    if (arg) SvPV_const(arg, length);
    if (length > 0) {
      has_duration = true;
      seconds = SvIV(arg);
    }
  }
  long elapsed = 0;
  call_port(aTHX_ [&] { elapsed = nt_sleep(has_duration, seconds); });
  // The pushing form that extends the stack is needed, since a call without an argument has popped
  // nothing to make room.
  XPUSHi(elapsed);
  RETURN;
}

// getlogin: the port's user name, never undef.
OP* pp_nt_getlogin(pTHX) {
  dSP;
  dTARGET;
  const char* name = "";
  call_port(aTHX_ [&] { name = nt_getlogin(); });
  // No argument was popped, so room for the result must be made. The name is then copied into the
  // op's own target.
  EXTEND(SP, 1);
  sv_setpv(TARG, name);
  SvSETMAGIC(TARG);
  PUSHs(TARG);
  RETURN;
}

// ioctl: always fails (undef), through the port's stub.
OP* pp_nt_ioctl(pTHX) {
  dSP;
  // Popped last first: the data scalar, the request number, the handle.
  SV* arg = POPs;
  const unsigned long request = POPu;
  GV* gv = MUTABLE_GV(POPs);
  IO* io = GvIOn(gv);
  // A handle that was never opened or is already closed fails here with EBADF, before its file
  // number is asked for.
  if (!io || !IoIFP(io)) {
    SETERRNO(EBADF, RMS_IFI);
    RETPUSHUNDEF;
  }
  int fd = PerlIO_fileno(IoIFP(io));
  // Only a scalar that already holds a string lends its buffer; a plain number or undef passes
  // null.
  void* data = SvPOK(arg) ? SvPVX(arg) : nullptr;
  int result = -1;
  call_port(aTHX_ [&] { result = nt_ioctl(fd, request, data); });
  if (result == -1) RETPUSHUNDEF;
  mPUSHi(result);
  RETURN;
}

// One refused built-in and the message it dies with.
struct Refusal {
  int op;
  const char* text;  // null: "The <name>() function is unimplemented on this machine"
};

// Read twice: install_op_replacements routes each op listed here to pp_refused, which then finds
// its text here. A new row is therefore enough to refuse another built-in. The first row for an op
// wins.
const Refusal kRefusals[] = {
    {OP_ALARM, "Unsupported function alarm"},
    {OP_FORK, "Unsupported function fork"},
    {OP_WAIT, "Unsupported function wait"},
    {OP_WAITPID, "Unsupported function wait"},
    {OP_CHOWN, "Unsupported function chown"},
    {OP_KILL, "Unsupported function kill"},
    {OP_UMASK, "Unsupported function umask"},
    {OP_LINK, "Unsupported function link"},
    {OP_GETPPID, "Unsupported function getppid"},
    {OP_CHROOT, "Unsupported function chroot"},
    {OP_SYMLINK, "Unsupported function symlink"},
    {OP_GETPGRP, nullptr},
    {OP_SETPGRP, nullptr},
    {OP_GETPRIORITY, nullptr},
    {OP_SETPRIORITY, nullptr},
    {OP_FLOCK, nullptr},
    {OP_MSGCTL, "System V IPC is not implemented on this machine"},
    {OP_MSGGET, "System V IPC is not implemented on this machine"},
    {OP_MSGRCV, "System V IPC is not implemented on this machine"},
    {OP_MSGSND, "System V IPC is not implemented on this machine"},
    {OP_SEMCTL, "System V IPC is not implemented on this machine"},
    {OP_SEMGET, "System V IPC is not implemented on this machine"},
    {OP_SEMOP, "System V IPC is not implemented on this machine"},
    {OP_SHMCTL, "System V IPC is not implemented on this machine"},
    {OP_SHMGET, "System V IPC is not implemented on this machine"},
    {OP_SHMREAD, "System V IPC is not implemented on this machine"},
    {OP_SHMWRITE, "System V IPC is not implemented on this machine"},
    {OP_GPWNAM, "Unsupported password function"},
    {OP_GPWUID, "Unsupported password function"},
    {OP_GPWENT, "Unsupported password function"},
    {OP_SPWENT, "Unsupported password function"},
    {OP_EPWENT, "Unsupported password function"},
    {OP_GGRNAM, "Unsupported group function"},
    {OP_GGRGID, "Unsupported group function"},
    {OP_GGRENT, "Unsupported group function"},
    {OP_SGRENT, "Unsupported group function"},
    {OP_EGRENT, "Unsupported group function"},
    {OP_CRYPT, "The crypt() function is unimplemented due to excessive paranoia."},
    {OP_SYSCALL, "syscall() unimplemented"},
    {OP_FCNTL, "fcntl is not implemented"},
};

// Shared by all refused ops and never returns, since Perl_croak leaves by an exception or jump.
// The running op's type selects the row.
OP* pp_refused(pTHX) {
  const int op = PL_op->op_type;
  for (const Refusal& r : kRefusals) {
    if (r.op != op) continue;
    // Passed through "%s" so that a percent sign in a text could not be read as a format.
    if (r.text) Perl_croak(aTHX_ "%s", r.text);
    Perl_croak(aTHX_ "The %s() function is unimplemented on this machine", PL_op_name[op]);
  }
  Perl_croak(aTHX_ "Unsupported function %s", PL_op_name[op]);
}

}  // namespace

namespace {
// Core entries by op number; null means that the op has not been replaced.
Perl_ppaddr_t originals[OP_max];
}  // namespace

void replace_op(int op, Perl_ppaddr_t pp) {
  // Saved only the first time. If an op is replaced twice, the second call would otherwise record
  // our first replacement as the core's entry, and original_pp would hand cases back to it.
  if (!originals[op]) originals[op] = PL_ppaddr[op];
  PL_ppaddr[op] = pp;
}

// Where two installers name the same op, the later one takes effect, so their order counts. The
// context is fetched here because two of them need it.
void install_op_replacements() {
  dTHX;
  replace_op(OP_SLEEP, pp_nt_sleep);
  replace_op(OP_GETLOGIN, pp_nt_getlogin);
  replace_op(OP_IOCTL, pp_nt_ioctl);
  for (const Refusal& r : kRefusals) replace_op(r.op, pp_refused);
  install_process_ops();
  install_pipe_ops(aTHX);
  install_dir_ops();
  install_inplace_edit();
  install_socket_ops(aTHX);
}

// For an op that was never replaced the table still holds the core's entry, so the fallback gives
// the right one.
Perl_ppaddr_t original_pp(int op) { return originals[op] ? originals[op] : PL_ppaddr[op]; }
