// The host, protocol and service look-ups on Windows Sockets, and the
// enumeration built-ins that it lacks (the port's stubs).
#include <initializer_list>

#include "boundary.h"
#include "ops.h"
#include "port/nt_socket.h"
#include "socket_ops.h"

namespace {

// The aliases as one text, separated by blanks.
SV* joined_names(pTHX_ char** names) {
  // The array ends at a null pointer, and a null array gives an empty string. The blank goes
  // before each name but the first, so "a" and "b" become "a b".
  SV* sv = sv_newmortal();
  sv_setpvs(sv, "");
  for (char** n = names; n && *n; ++n) {
    if (n != names) sv_catpvs(sv, " ");
    sv_catpv(sv, *n);
  }
  return sv;
}

// Puts the look-up's error code in $?, so it must run before another Windows Sockets call can
// replace that code. The mask keeps 16 bits: 11001 (host not found) passes unchanged.
void set_status_from_lookup(pTHX) {
  PL_statusvalue = nt_wsa_last_error() & 0xFFFF;
  PL_statusvalue_posix = PL_statusvalue;
}

// gethostbyname and gethostbyaddr (gethostent is refused).
OP* pp_nt_ghost(pTHX) {
  dSP;
  const int which = PL_op->op_type;
  if (which == OP_GHOSTENT) Perl_croak(aTHX_ "gethostent not implemented");
  nt_hostent* entry = nullptr;
  if (which == OP_GHBYNAME) {
    const char* name = POPpbytex;
    PUTBACK;
    call_port(aTHX_ [&] { entry = nt_gethostbyname(name); });
  } else {
    // Arguments come off the stack last first: the address type, then the packed address. The
    // address may hold zero bytes, so its length goes along with it.
    const int type = POPi;
    SV* address = POPs;
    STRLEN length = 0;
    const char* bytes = SvPVbyte(address, length);
    PUTBACK;
    call_port(aTHX_ [&] { entry = nt_gethostbyaddr(bytes, static_cast<int>(length), type); });
  }
  SPAGAIN;
  if (!entry) set_status_from_lookup(aTHX);
  // Copied at once: the entry lasts only until the next Windows Sockets call.
  if (GIMME_V != G_LIST) {
    // The scalar is pushed before the entry is looked at, so a failed look-up yields undef rather
    // than nothing.
    SV* sv = sv_newmortal();
    PUSHs(sv);
    if (entry) {
      const HostFields host = host_fields(entry);
      // A look-up by name answers with the first address as packed bytes, one by address with the
      // name. An entry without addresses leaves the result undef.
      if (which == OP_GHBYNAME) {
        if (host.addresses && host.addresses[0]) sv_setpvn(sv, host.addresses[0], host.address_length);
      } else {
        sv_setpv(sv, host.name);
      }
    }
    RETURN;
  }
  if (entry) {
    const HostFields host = host_fields(entry);
    mXPUSHs(newSVpv(host.name, 0));
    XPUSHs(joined_names(aTHX_ host.aliases));
    mXPUSHi(host.address_type);
    mXPUSHi(host.address_length);
    // Each address is its own list element of address_length raw bytes, so the length of the list
    // varies with the host.
    for (char** a = host.addresses; a && *a; ++a) mXPUSHp(*a, host.address_length);
  }
  RETURN;
}

// Same course as pp_nt_ghost, but a failed look-up leaves $? alone. In scalar context a name gives
// the number; the other two ops give the name.
OP* pp_nt_gproto(pTHX) {
  dSP;
  const int which = PL_op->op_type;
  nt_protoent* entry = nullptr;
  if (which == OP_GPROTOENT) {
    PUTBACK;
    entry = static_cast<nt_protoent*>(nt_getprotoent());
  } else if (which == OP_GPBYNAME) {
    const char* name = POPpbytex;
    PUTBACK;
    call_port(aTHX_ [&] { entry = nt_getprotobyname(name); });
  } else {
    const int number = POPi;
    PUTBACK;
    call_port(aTHX_ [&] { entry = nt_getprotobynumber(number); });
  }
  SPAGAIN;
  if (GIMME_V != G_LIST) {
    SV* sv = sv_newmortal();
    PUSHs(sv);
    if (entry) {
      const ProtoFields proto = proto_fields(entry);
      if (which == OP_GPBYNAME) {
        sv_setiv(sv, proto.number);
      } else {
        sv_setpv(sv, proto.name);
      }
    }
    RETURN;
  }
  if (entry) {
    const ProtoFields proto = proto_fields(entry);
    mXPUSHs(newSVpv(proto.name, 0));
    XPUSHs(joined_names(aTHX_ proto.aliases));
    mXPUSHi(proto.number);
  }
  RETURN;
}

// Exchanges the two bytes between host and network order: port 80 is 0x0050 and becomes 0x5000.
// Swapping twice restores the value, so one function serves both directions. The cast drops the
// bits that the left shift pushes above the 16th.
unsigned short swap16(unsigned short v) { return static_cast<unsigned short>((v >> 8) | (v << 8)); }

OP* pp_nt_gserv(pTHX) {
  dSP;
  const int which = PL_op->op_type;
  nt_servent* entry = nullptr;
  if (which == OP_GSERVENT) {
    PUTBACK;
    entry = static_cast<nt_servent*>(nt_getservent());
  } else if (which == OP_GSBYNAME) {
    const char* protocol = POPpbytex;
    const char* name = POPpbytex;
    PUTBACK;
    // An empty protocol is passed as null, which Windows Sockets takes as a match on the service
    // name under any protocol.
    call_port(aTHX_ [&] { entry = nt_getservbyname(name, *protocol ? protocol : nullptr); });
  } else {
    const char* protocol = POPpbytex;
    // The cast keeps the low 16 bits, so 65616 would look up port 80.
    const unsigned short port = static_cast<unsigned short>(POPu);
    PUTBACK;
    call_port(aTHX_ [&] { entry = nt_getservbyport(swap16(port), *protocol ? protocol : nullptr); });
  }
  SPAGAIN;
  if (GIMME_V != G_LIST) {
    SV* sv = sv_newmortal();
    PUSHs(sv);
    if (entry) {
      const ServFields serv = serv_fields(entry);
      if (which == OP_GSBYNAME) {
        // The entry holds the port in network order; it is narrowed to 16 bits first, then swapped
        // to the number the script expects.
        sv_setiv(sv, swap16(static_cast<unsigned short>(serv.port)));
      } else {
        sv_setpv(sv, serv.name);
      }
    }
    RETURN;
  }
  if (entry) {
    const ServFields serv = serv_fields(entry);
    mXPUSHs(newSVpv(serv.name, 0));
    XPUSHs(joined_names(aTHX_ serv.aliases));
    mXPUSHi(swap16(static_cast<unsigned short>(serv.port)));
    mXPUSHs(newSVpv(serv.protocol, 0));
  }
  RETURN;
}

// getnetbyname, getnetbyaddr, getnetent: the stubs give no entry.
OP* pp_nt_gnet(pTHX) {
  dSP;
  const int which = PL_op->op_type;
  // The arguments are popped although no result depends on them; left on the stack, they would be
  // taken for return values.
  if (which == OP_GNBYNAME) {
    const char* name = POPpbytex;
    nt_getnetbyname(name);
  } else if (which == OP_GNBYADDR) {
    const int type = POPi;
    const long network = static_cast<long>(POPu);
    nt_getnetbyaddr(network, type);
  } else {
    nt_getnetent();
  }
  // With no entry, list context gets an empty list and scalar context needs one value, undef.
  if (GIMME_V != G_LIST) XPUSHs(&PL_sv_undef);
  RETURN;
}

// sethostent, setnetent, setprotoent, setservent: the stub's -1.
OP* pp_nt_setent(pTHX) {
  // The default case stands for OP_SSERVENT, the one remaining op installed on this function.
  dSP;
  const int flag = POPi;
  int result = -1;
  switch (PL_op->op_type) {
    case OP_SHOSTENT: result = nt_sethostent(flag); break;
    case OP_SNETENT: result = nt_setnetent(flag); break;
    case OP_SPROTOENT: result = nt_setprotoent(flag); break;
    default: result = nt_setservent(flag); break;
  }
  mXPUSHi(result);
  RETURN;
}

// Takes no argument, so nothing is popped, and the port's result is pushed as it is. The default
// case is OP_ESERVENT.
OP* pp_nt_endent(pTHX) {
  dSP;
  int result = -1;
  switch (PL_op->op_type) {
    case OP_EHOSTENT: result = nt_endhostent(); break;
    case OP_ENETENT: result = nt_endnetent(); break;
    case OP_EPROTOENT: result = nt_endprotoent(); break;
    default: result = nt_endservent(); break;
  }
  mXPUSHi(result);
  RETURN;
}

}  // namespace

// Each function serves several ops and tells them apart by op_type. An op added to a list here
// without its own branch there would run the function's last branch.
void install_lookup_ops(pTHX) {
  for (int op : {OP_GHBYNAME, OP_GHBYADDR, OP_GHOSTENT}) replace_op(op, pp_nt_ghost);
  for (int op : {OP_GPBYNAME, OP_GPBYNUMBER, OP_GPROTOENT}) replace_op(op, pp_nt_gproto);
  for (int op : {OP_GSBYNAME, OP_GSBYPORT, OP_GSERVENT}) replace_op(op, pp_nt_gserv);
  for (int op : {OP_GNBYNAME, OP_GNBYADDR, OP_GNETENT}) replace_op(op, pp_nt_gnet);
  for (int op : {OP_SHOSTENT, OP_SNETENT, OP_SPROTOENT, OP_SSERVENT}) replace_op(op, pp_nt_setent);
  for (int op : {OP_EHOSTENT, OP_ENETENT, OP_EPROTOENT, OP_ESERVENT}) replace_op(op, pp_nt_endent);
}
