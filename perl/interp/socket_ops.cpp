// socket, accept, the calls on a socket handle, and the handle built-ins
// (open, close, pipe, fileno) where a socket handle needs its own treatment.
#include "socket_ops.h"

#include <sys/stat.h>

#include <initializer_list>

#include "boundary.h"
#include "ops.h"
#include "port/nt_socket.h"
#include "socket_layer.h"

namespace {

// The entries that were in the table before ours: the pipe built-ins' open,
// close and pipe, the core's others.
Perl_ppaddr_t previous_open, previous_close, previous_pipe;

IO* io_of(GV* gv) { return gv && isGV_with_GP(gv) ? GvIO(gv) : nullptr; }

// The socket number of the handle; false, with errno, when it holds none:
// EBADF for a closed handle (with the core's warning), 10038 for a handle on
// a run-time descriptor.
bool number_of(pTHX_ GV* gv, uint32_t* number) {
  IO* io = io_of(gv);
  if (socket_handle_number(io, number)) return true;
  if (!io || !IoIFP(io)) {
    Perl_report_evil_fh(aTHX_ gv);
    SETERRNO(EBADF, SS_IVCHAN);
  } else {
    errno = 10038;
  }
  return false;
}

OP* pp_nt_socket(pTHX) {
  dSP;
  const int protocol = POPi;
  const int type = POPi;
  const int family = POPi;
  GV* gv = MUTABLE_GV(POPs);
  IO* io = GvIOn(gv);
  close_if_socket(aTHX_ gv);
  if (IoIFP(io)) do_close(gv, FALSE);
  PUTBACK;
  nt_socket_t s = NT_INVALID_SOCKET;
  call_port(aTHX_ [&] { s = nt_socket(family, type, protocol); });
  SPAGAIN;
  if (s == NT_INVALID_SOCKET || !make_socket_handle(aTHX_ io, s)) RETPUSHUNDEF;
  RETPUSHYES;
}

OP* pp_nt_accept(pTHX) {
  dSP;
  dTARGET;
  GV* listening = MUTABLE_GV(POPs);
  GV* fresh = MUTABLE_GV(POPs);
  uint32_t number = 0;
  if (!number_of(aTHX_ listening, &number)) RETPUSHUNDEF;
  int length = sizeof socket_address_buffer;
  PUTBACK;
  nt_socket_t s = NT_INVALID_SOCKET;
  call_port(aTHX_ [&] { s = nt_accept(number, socket_address_buffer, &length); });
  SPAGAIN;
  if (s == NT_INVALID_SOCKET) RETPUSHUNDEF;
  IO* io = GvIOn(fresh);
  close_if_socket(aTHX_ fresh);
  if (IoIFP(io)) do_close(fresh, FALSE);
  if (!make_socket_handle(aTHX_ io, s)) RETPUSHUNDEF;
  if (length < 0 || length > static_cast<int>(sizeof socket_address_buffer)) length = 0;
  PUSHp(socket_address_buffer, static_cast<STRLEN>(length));
  RETURN;
}

// bind and connect.
OP* pp_nt_bind(pTHX) {
  dSP;
  SV* address = POPs;
  GV* gv = MUTABLE_GV(POPs);
  uint32_t number = 0;
  if (!number_of(aTHX_ gv, &number)) RETPUSHUNDEF;
  STRLEN length = 0;
  const char* bytes = SvPVbyte(address, length);
  const bool binding = PL_op->op_type == OP_BIND;
  PUTBACK;
  int result = -1;
  call_port(aTHX_ [&] {
    result = binding ? nt_bind(number, bytes, static_cast<int>(length))
                     : nt_connect(number, bytes, static_cast<int>(length));
  });
  SPAGAIN;
  if (result == -1) RETPUSHUNDEF;
  RETPUSHYES;
}

OP* pp_nt_listen(pTHX) {
  dSP;
  const int backlog = POPi;
  GV* gv = MUTABLE_GV(POPs);
  uint32_t number = 0;
  if (!number_of(aTHX_ gv, &number)) RETPUSHUNDEF;
  PUTBACK;
  int result = -1;
  call_port(aTHX_ [&] { result = nt_listen(number, backlog); });
  SPAGAIN;
  if (result == -1) RETPUSHUNDEF;
  RETPUSHYES;
}

OP* pp_nt_shutdown(pTHX) {
  dSP;
  dTARGET;
  const int how = POPi;
  GV* gv = MUTABLE_GV(POPs);
  uint32_t number = 0;
  if (!number_of(aTHX_ gv, &number)) RETPUSHUNDEF;
  PUTBACK;
  int result = -1;
  call_port(aTHX_ [&] { result = nt_shutdown(number, how); });
  SPAGAIN;
  PUSHi(result != -1);
  RETURN;
}

// getsockopt and setsockopt: every failure is reported as a closed handle.
OP* pp_nt_sockopt(pTHX) {
  dSP;
  const bool getting = PL_op->op_type == OP_GSOCKOPT;
  SV* value = getting ? sv_2mortal(newSV(257)) : POPs;
  const int option = POPi;
  const int level = POPi;
  GV* gv = MUTABLE_GV(POPs);
  uint32_t number = 0;
  int result = -1;
  if (socket_handle_number(io_of(gv), &number)) {
    if (getting) {
      SvGROW(value, 257);
      (void)SvPOK_only(value);
      int length = 256;
      char* buffer = SvPVX(value);
      PUTBACK;
      call_port(aTHX_ [&] { result = nt_getsockopt(number, level, option, buffer, &length); });
      SPAGAIN;
      if (result != -1) {
        SvCUR_set(value, length >= 0 && length <= 256 ? length : 0);
        *SvEND(value) = '\0';
      }
    } else {
      int integer = 0;
      const char* bytes = nullptr;
      int length = 0;
      SvGETMAGIC(value);
      if (SvPOKp(value)) {
        STRLEN l = 0;
        bytes = SvPVbyte_nomg(value, l);
        length = static_cast<int>(l);
      } else {
        integer = static_cast<int>(SvIV_nomg(value));
        bytes = reinterpret_cast<const char*>(&integer);
        length = sizeof integer;
      }
      PUTBACK;
      call_port(aTHX_ [&] { result = nt_setsockopt(number, level, option, bytes, length); });
      SPAGAIN;
    }
  }
  if (result == -1) {
    if (ckWARN(WARN_CLOSED)) Perl_warner(aTHX_ packWARN(WARN_CLOSED), "[gs]etsockopt() on closed fd");
    SETERRNO(EBADF, SS_IVCHAN);
    RETPUSHUNDEF;
  }
  if (getting) {
    PUSHs(value);
  } else {
    PUSHs(&PL_sv_yes);
  }
  RETURN;
}

// getsockname and getpeername.
OP* pp_nt_sockname(pTHX) {
  dSP;
  GV* gv = MUTABLE_GV(POPs);
  uint32_t number = 0;
  if (!number_of(aTHX_ gv, &number)) RETPUSHUNDEF;
  SV* value = sv_2mortal(newSV(257));
  (void)SvPOK_only(value);
  int length = 256;
  char* buffer = SvPVX(value);
  const bool own = PL_op->op_type == OP_GETSOCKNAME;
  PUTBACK;
  int result = -1;
  call_port(aTHX_ [&] {
    result = own ? nt_getsockname(number, buffer, &length) : nt_getpeername(number, buffer, &length);
  });
  SPAGAIN;
  if (result == -1) RETPUSHUNDEF;
  SvCUR_set(value, length >= 0 && length <= 256 ? length : 0);
  *SvEND(value) = '\0';
  PUSHs(value);
  RETURN;
}

// socketpair: the two handles closed, then the fatal error.
OP* pp_nt_socketpair(pTHX) {
  dSP;
  (void)POPs;
  (void)POPs;
  (void)POPs;
  GV* second = MUTABLE_GV(POPs);
  GV* first = MUTABLE_GV(POPs);
  PUTBACK;
  for (GV* gv : {first, second}) {
    close_if_socket(aTHX_ gv);
    if (IO* io = io_of(gv); io && IoIFP(io)) do_close(gv, FALSE);
  }
  Perl_croak(aTHX_ "Socketpair unimplemented");
}

// close of a socket handle: its markers freed and closesocket; true unless
// that failed.
OP* pp_nt_close(pTHX) {
  SV** sp = PL_stack_sp;
  const bool no_argument = MAXARG == 0 || !TOPs;
  GV* gv = no_argument ? PL_defoutgv : MUTABLE_GV(TOPs);
  IO* io = io_of(gv);
  uint32_t number = 0;
  if (!io || SvTIED_mg(reinterpret_cast<const SV*>(io), PERL_MAGIC_tiedscalar) || !socket_handle_number(io, &number))
    return previous_close(aTHX);
  if (MAXARG != 0) --sp;
  const bool closed = close_socket_handle(aTHX_ io);
  XPUSHs(boolSV(closed));
  PUTBACK;
  return NORMAL;
}

// pipe: a handle that holds a socket is closed first, and Windows Sockets is
// started as every stream opener does.
OP* pp_nt_pipe(pTHX) {
  SV** sp = PL_stack_sp;
  close_if_socket(aTHX_ MUTABLE_GV(sp[0]));
  close_if_socket(aTHX_ MUTABLE_GV(sp[-1]));
  call_port(aTHX_ [] { winsock_startup(); });
  return previous_pipe(aTHX);
}

// fileno of a socket handle: its socket number.
OP* pp_nt_fileno(pTHX) {
  dSP;
  dTARGET;
  GV* gv = MUTABLE_GV(TOPs);
  IO* io = io_of(gv);
  uint32_t number = 0;
  if (!io || SvTIED_mg(reinterpret_cast<const SV*>(io), PERL_MAGIC_tiedscalar) || !socket_handle_number(io, &number))
    return original_pp(OP_FILENO)(aTHX);
  SETu(number);
  RETURN;
}

// Where the name of a duplicating open's source begins in its mode ("<&",
// ">>&=", "+<&NAME"); null when the open does not duplicate.
const char* duplicated_source(const char* p, const char* end) {
  while (p < end && isSPACE(*p)) ++p;
  if (p < end && *p == '+') ++p;
  if (p < end && *p == '<') {
    ++p;
  } else if (p < end && *p == '>') {
    ++p;
    if (p < end && *p == '>') ++p;
  } else {
    return nullptr;
  }
  if (p >= end || *p != '&') return nullptr;
  ++p;
  if (p < end && *p == '=') ++p;
  return p;
}

bool duplicates(pTHX_ SV* mode) {
  STRLEN length = 0;
  const char* p = SvPV_const(mode, length);
  return duplicated_source(p, p + length) != nullptr;
}

// The handle that a duplicating open names ("<&NAME", ">&=NAME", or the
// three-argument "<&" with a handle), when it is one; null for a descriptor
// number and for an open that does not duplicate.
IO* duplicated_handle(pTHX_ SV* mode, SV** rest, SSize_t rest_count) {
  STRLEN length = 0;
  const char* start = SvPV_const(mode, length);
  const char* end = start + length;
  const char* p = duplicated_source(start, end);
  if (!p) return nullptr;
  SV* named = nullptr;
  if (rest_count > 0) {
    named = rest[0];
    if (isGV_with_GP(named)) return GvIO(MUTABLE_GV(named));
    if (SvROK(named)) {
      SV* target = SvRV(named);
      if (isGV_with_GP(target)) return GvIO(MUTABLE_GV(target));
      return SvTYPE(target) == SVt_PVIO ? MUTABLE_IO(target) : nullptr;
    }
    if (looks_like_number(named)) return nullptr;
    STRLEN name_length = 0;
    const char* name = SvPV_const(named, name_length);
    GV* gv = gv_fetchpvn_flags(name, name_length, 0, SVt_PVIO);
    return io_of(gv);
  }
  while (p < end && isSPACE(*p)) ++p;
  while (end > p && isSPACE(end[-1])) --end;
  if (p >= end || isDIGIT(*p)) return nullptr;
  GV* gv = gv_fetchpvn_flags(p, end - p, 0, SVt_PVIO);
  return io_of(gv);
}

// A handle opened with ">" on a character device.
bool writes_to_device(pTHX_ IO* io) {
  if (IoTYPE(io) != IoTYPE_WRONLY || !IoOFP(io)) return false;
  const int fd = PerlIO_fileno(IoOFP(io));
  Stat_t status;
  return fd >= 0 && PerlLIO_fstat(fd, &status) == 0 && S_ISCHR(status.st_mode);
}

// open: a handle that holds a socket is closed first; a duplicate of a
// socket handle is refused; a new handle on a descriptor whose file status
// shows no file type is probed for a socket.
OP* pp_nt_open(pTHX) {
  SV** sp = PL_stack_sp;
  SV** mark = PL_stack_base + TOPMARK;
  GV* gv = MUTABLE_GV(mark[1]);
  if (!isGV(gv) && !(SvTYPE(gv) == SVt_PVLV && isGV_with_GP(gv))) return previous_open(aTHX);
  close_if_socket(aTHX_ gv);
  SV* mode = mark + 1 < sp ? mark[2] : GvSVn(gv);
  IO* source = duplicated_handle(aTHX_ mode, mark + 3, sp - (mark + 2));
  uint32_t number = 0;
  if (source && socket_handle_number(source, &number)) {
    POPMARK;
    SETERRNO(EBADF, RMS_IFI);
    sp = mark;
    XPUSHs(&PL_sv_undef);
    PUTBACK;
    return NORMAL;
  }
  const bool from_socket = source && IoTYPE(source) == IoTYPE_SOCKET;
  const bool duplicating = duplicates(aTHX_ mode);
  OP* next = previous_open(aTHX);
  IO* io = GvIO(gv);
  if (!io || !IoIFP(io) || !SvTRUE(*PL_stack_sp)) return next;
  // A duplicate and output to a character device are streams that the
  // socket-aware opener makes, so Windows Sockets starts there as well.
  if (duplicating || writes_to_device(aTHX_ io)) call_port(aTHX_ [] { winsock_startup(); });
  if (from_socket) {
    IoTYPE(io) = IoTYPE_SOCKET;
  } else if (IoTYPE(io) != IoTYPE_STD && IoTYPE(io) != IoTYPE_PIPE && IoTYPE(io) != IoTYPE_SOCKET) {
    const int fd = PerlIO_fileno(IoIFP(io));
    if (fd >= 0) {
      const int saved = errno;
      bool is_socket = false;
      call_port(aTHX_ [&] { is_socket = nt_descriptor_is_socket(fd); });
      errno = saved;
      if (is_socket) IoTYPE(io) = IoTYPE_SOCKET;
    }
  }
  return next;
}

}  // namespace

char socket_address_buffer[1024];

void install_socket_ops(pTHX) {
  // The table is the process's: a second interpreter finds ours in it.
  if (!previous_open) {
    previous_open = PL_ppaddr[OP_OPEN];
    previous_close = PL_ppaddr[OP_CLOSE];
    previous_pipe = PL_ppaddr[OP_PIPE_OP];
  }
  replace_op(OP_OPEN, pp_nt_open);
  replace_op(OP_CLOSE, pp_nt_close);
  replace_op(OP_PIPE_OP, pp_nt_pipe);
  replace_op(OP_FILENO, pp_nt_fileno);
  replace_op(OP_SOCKET, pp_nt_socket);
  replace_op(OP_ACCEPT, pp_nt_accept);
  replace_op(OP_BIND, pp_nt_bind);
  replace_op(OP_CONNECT, pp_nt_bind);
  replace_op(OP_LISTEN, pp_nt_listen);
  replace_op(OP_SHUTDOWN, pp_nt_shutdown);
  replace_op(OP_GSOCKOPT, pp_nt_sockopt);
  replace_op(OP_SSOCKOPT, pp_nt_sockopt);
  replace_op(OP_GETSOCKNAME, pp_nt_sockname);
  replace_op(OP_GETPEERNAME, pp_nt_sockname);
  replace_op(OP_SOCKPAIR, pp_nt_socketpair);
  install_socket_io_ops(aTHX);
  install_lookup_ops(aTHX);
  install_socket_print_ops();
}
