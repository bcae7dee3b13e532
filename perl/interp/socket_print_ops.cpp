// print, printf and write on a socket handle: its output slot is a marker
// without a write flag, so the data goes nowhere and the call is false with
// EBADF, as the run time's write on a stream not open for writing; under -w
// the warning of a handle opened only for input. send writes to a socket.
#include "ops.h"
#include "socket_layer.h"
#include "socket_ops.h"

namespace {

bool is_socket_handle(GV* gv) {
  IO* io = gv && isGV_with_GP(gv) ? GvIO(gv) : nullptr;
  uint32_t number = 0;
  return socket_handle_number(io, &number);
}

// print and printf: the core's own path for a handle without an output slot
// (its warning, EBADF, false), with the marker put back afterwards, also when
// a fatal warning unwinds.
OP* pp_nt_print(pTHX) {
  SV** mark = PL_stack_base + TOPMARK;
  GV* gv = (PL_op->op_flags & OPf_STACKED) ? MUTABLE_GV(mark[1]) : PL_defoutgv;
  if (!is_socket_handle(gv)) return original_pp(PL_op->op_type)(aTHX);
  IO* io = GvIO(gv);
  ENTER;
  SAVEVPTR(IoOFP(io));
  IoOFP(io) = nullptr;
  OP* next = original_pp(PL_op->op_type)(aTHX);
  LEAVE;
  return next;
}

// write: the format's end writes the page; the marker's layer refuses it.
OP* pp_nt_leavewrite(pTHX) {
  if (PL_op->op_type == OP_LEAVEWRITE && is_socket_handle(CX_CUR()->blk_format.gv))
    Perl_report_wrongway_fh(aTHX_ CX_CUR()->blk_format.gv, '<');
  return original_pp(OP_LEAVEWRITE)(aTHX);
}

}  // namespace

void install_socket_print_ops() {
  replace_op(OP_PRINT, pp_nt_print);
  replace_op(OP_PRTF, pp_nt_print);
  replace_op(OP_LEAVEWRITE, pp_nt_leavewrite);
}
