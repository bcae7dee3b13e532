// Data on socket handles (recv, read, send; sysread and syswrite refused) and
// select with four arguments, which the port takes over whole.
#include "boundary.h"
#include "ops.h"
#include "port/nt_socket.h"
#include "socket_layer.h"
#include "socket_ops.h"

namespace {

IO* socket_io(GV* gv, uint32_t* number) {
  IO* io = gv && isGV_with_GP(gv) ? GvIO(gv) : nullptr;
  return socket_handle_number(io, number) ? io : nullptr;
}

// recv(handle, buffer, length[, flags]) and read(handle, buffer, length[,
// offset]) on a socket handle: the bytes into the buffer scalar after the
// offset, the sender's address (recv) or the count (read) as the result.
OP* receive(pTHX_ SV** mark, uint32_t number, bool is_recv) {
  dSP;
  dTARGET;
  SV* buffer = mark[2];
  const IV wanted = SvIV(mark[3]);
  const IV extra = mark + 3 < sp ? SvIV(mark[4]) : 0;
  sp = mark;
  if (wanted < 0 || wanted > INT_MAX) DIE(aTHX_ "Negative length");
  // The buffer grows to offset + length + 1 bytes, a sum that must not wrap.
  if (!is_recv && (extra < 0 || extra > IV_MAX / 2)) DIE(aTHX_ "Offset outside string");
  const IV offset = is_recv ? 0 : extra;
  const int flags = is_recv ? static_cast<int>(extra) : 0;
  if (!SvOK(buffer)) SvPVCLEAR(buffer);
  STRLEN had = 0;
  SvPV_force(buffer, had);
  char* bytes = SvGROW(buffer, static_cast<STRLEN>(wanted + offset + 1));
  if (static_cast<STRLEN>(offset) > had) Zero(bytes + had, offset - had, char);
  // The address buffer starts zeroed: a connected socket names no sender and
  // leaves the length as passed, which then gives the empty address.
  Zero(socket_address_buffer, sizeof socket_address_buffer, char);
  int address_length = sizeof socket_address_buffer;
  PUTBACK;
  int count = -1;
  call_port(aTHX_ [&] {
    count = nt_recvfrom(number, bytes + offset, static_cast<int>(wanted), flags, socket_address_buffer,
                        &address_length);
  });
  SPAGAIN;
  if (count == -1) {
    PUSHs(&PL_sv_undef);
    RETURN;
  }
  SvCUR_set(buffer, static_cast<STRLEN>(offset + count));
  *SvEND(buffer) = '\0';
  (void)SvPOK_only(buffer);
  SvSETMAGIC(buffer);
  if (is_recv) {
    if (address_length < 0 || address_length >= static_cast<int>(sizeof socket_address_buffer)) address_length = 0;
    PUSHp(socket_address_buffer, static_cast<STRLEN>(address_length));
  } else {
    PUSHi(count);
  }
  RETURN;
}

OP* pp_nt_sysread(pTHX) {
  SV** mark = PL_stack_base + TOPMARK;
  uint32_t number = 0;
  GV* gv = MUTABLE_GV(mark[1]);
  if (!socket_io(gv, &number)) {
    // recv on an open handle that is no socket: Windows Sockets' code, as
    // send gives it; a closed handle stays the core's.
    IO* plain = gv && isGV_with_GP(gv) ? GvIO(gv) : nullptr;
    if (PL_op->op_type != OP_RECV || !plain || !IoIFP(plain)) return original_pp(PL_op->op_type)(aTHX);
    POPMARK;
    errno = 10038;
    PL_stack_sp = mark;
    dSP;
    XPUSHs(&PL_sv_undef);
    PUTBACK;
    return NORMAL;
  }
  POPMARK;
  if (PL_op->op_type == OP_SYSREAD) {
    Perl_warn(aTHX_ "NT does not support read on sockets");
    PL_stack_sp = mark;
    dSP;
    XPUSHs(&PL_sv_undef);
    PUTBACK;
    return NORMAL;
  }
  return receive(aTHX_ mark, number, PL_op->op_type == OP_RECV);
}

// send(handle, message, flags[, to]); more arguments were cut at compile
// time, with a warning at run time.
OP* send_message(pTHX_ bool too_many) {
  dSP;
  dTARGET;
  SV** mark = PL_stack_base + TOPMARK;
  GV* gv = MUTABLE_GV(mark[1]);
  uint32_t number = 0;
  IO* io = socket_io(gv, &number);
  if (!io && PL_op->op_type == OP_SYSWRITE) return original_pp(OP_SYSWRITE)(aTHX);
  if (too_many) Perl_warn(aTHX_ "Too many args on send");
  SV* message = mark[2];
  const int flags = mark + 2 < sp ? static_cast<int>(SvIV(mark[3])) : 0;
  SV* to = mark + 3 < sp ? mark[4] : nullptr;
  POPMARK;
  sp = mark;
  if (PL_op->op_type == OP_SYSWRITE) {
    Perl_warn(aTHX_ "NT does not support writes to sockets");
    XPUSHs(&PL_sv_undef);
    RETURN;
  }
  if (!io) {
    IO* plain = gv && isGV_with_GP(gv) ? GvIO(gv) : nullptr;
    if (!plain || !IoIFP(plain)) {
      if (ckWARN(WARN_CLOSED)) Perl_warner(aTHX_ packWARN(WARN_CLOSED), "Send on closed socket");
      SETERRNO(EBADF, SS_IVCHAN);
    } else {
      errno = 10038;
    }
    XPUSHs(&PL_sv_undef);
    RETURN;
  }
  STRLEN length = 0;
  const char* bytes = SvPVbyte(message, length);
  STRLEN to_length = 0;
  const char* to_bytes = to ? SvPVbyte(to, to_length) : nullptr;
  PUTBACK;
  int sent = -1;
  call_port(aTHX_ [&] {
    sent = to ? nt_sendto(number, bytes, static_cast<int>(length), flags, to_bytes, static_cast<int>(to_length))
              : nt_send(number, bytes, static_cast<int>(length), flags);
  });
  SPAGAIN;
  if (sent == -1) {
    XPUSHs(&PL_sv_undef);
    RETURN;
  }
  XPUSHi(sent);
  RETURN;
}

OP* pp_nt_send(pTHX) { return send_message(aTHX_ false); }
OP* pp_nt_send_too_many(pTHX) { return send_message(aTHX_ true); }

// send with more than four arguments: the core refuses it when compiling, so
// the arguments after the fourth are taken away first and the op warns when
// it runs.
Perl_check_t core_check_send = nullptr;

OP* check_send(pTHX_ OP* o) {
  if (!(o->op_flags & OPf_KIDS)) return core_check_send(aTHX_ o);
  OP* fourth = cLISTOPo->op_first;  // the mark
  for (int i = 0; i < 4 && fourth; ++i) fourth = OpSIBLING(fourth);
  if (!fourth || !OpHAS_SIBLING(fourth)) return core_check_send(aTHX_ o);
  for (OP* cut = op_sibling_splice(o, fourth, -1, nullptr); cut;) {
    OP* next = OpHAS_SIBLING(cut) ? OpSIBLING(cut) : nullptr;
    OpLASTSIB_set(cut, nullptr);
    op_free(cut);
    cut = next;
  }
  o = core_check_send(aTHX_ o);
  if (o->op_type == OP_SEND) o->op_ppaddr = pp_nt_send_too_many;
  return o;
}

OP* pp_nt_sselect(pTHX) {
  const int positions[1] = {static_cast<int>(PL_stack_sp - PL_stack_base) - 4};
  const int context = GIMME_V == G_LIST ? 1 : 0;
  int top = positions[0] + 1;
  call_port(aTHX_ [&] { top = nt_select(context, positions); });
  PL_stack_sp = PL_stack_base + top;
  return NORMAL;
}

}  // namespace

void install_socket_io_ops(pTHX) {
  replace_op(OP_RECV, pp_nt_sysread);
  replace_op(OP_READ, pp_nt_sysread);
  replace_op(OP_SYSREAD, pp_nt_sysread);
  replace_op(OP_SEND, pp_nt_send);
  replace_op(OP_SYSWRITE, pp_nt_send);
  replace_op(OP_SSELECT, pp_nt_sselect);
  if (!core_check_send) wrap_op_checker(OP_SEND, check_send, &core_check_send);
}
