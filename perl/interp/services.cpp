// The interpreter services of the port layer, served by the Perl 5 core.
#include "services.h"

#include <cstring>

#include "boundary.h"
#include "port/interp_services.h"

namespace {

SV* sv_of(PortScalar* scalar) { return reinterpret_cast<SV*>(scalar); }
PortScalar* scalar_of(SV* sv) { return reinterpret_cast<PortScalar*>(sv); }

// What a registered user subroutine's CV carries.
struct UserSub {
  usersub_dispatcher dispatcher;
  int index;
  UserSub* next;
};

// A magic scalar's hooks, as the interpreter's record points at them.
struct MagicHooks {
  uservar_hooks hooks;
  MagicHooks* next;
};

// Registrations live as long as the process; the lists keep them in reach.
UserSub* user_subs = nullptr;
MagicHooks* magic_hooks = nullptr;

// A call of a user subroutine: the arguments move up one slot so that the slot
// before them is a result slot of the call's own; the dispatcher stores the
// result there (or elsewhere, returning its position) and the call yields it.
XS(usersub_entry) {
  dXSARGS;
  const auto* sub = static_cast<const UserSub*>(XSANY.any_ptr);
  EXTEND(SP, 1);
  for (I32 i = items; i > 0; --i) PL_stack_base[ax + i] = PL_stack_base[ax + i - 1];
  PL_stack_base[ax] = &PL_sv_undef;
  PL_stack_sp = PL_stack_base + ax + items;
  int result = ax;
  call_port(aTHX_ [&] { result = sub->dispatcher(sub->index, ax, items); });
  ST(0) = PL_stack_base[result];
  XSRETURN(1);
}

I32 uservar_get(pTHX_ IV index, SV* sv) {
  const auto* hooks = INT2PTR(const uservar_hooks*, index);
  call_port(aTHX_ [&] { hooks->get(hooks->index, scalar_of(sv)); });
  return 0;
}

I32 uservar_set(pTHX_ IV index, SV* sv) {
  const auto* hooks = INT2PTR(const uservar_hooks*, index);
  call_port(aTHX_ [&] { hooks->set(hooks->index, scalar_of(sv)); });
  return 0;
}

void register_user_sub(const char* name, int index, usersub_dispatcher dispatcher, const char* file) {
  dTHX;
  under_jmpenv(aTHX_ [&] {
    CV* cv = newXS_flags(name, usersub_entry, file, nullptr, XS_DYNAMIC_FILENAME);
    auto* sub = static_cast<UserSub*>(safemalloc(sizeof(UserSub)));
    *sub = UserSub{dispatcher, index, user_subs};
    user_subs = sub;
    CvXSUBANY(cv).any_ptr = sub;
  });
}

void register_magic_scalar(const char* name, const uservar_hooks* hooks) {
  dTHX;
  under_jmpenv(aTHX_ [&] {
    // The variable is made when the script does not name it, so that files it
    // runs later (require, do) find it bound.
    GV* gv = gv_fetchpv(name, GV_ADDMULTI, SVt_PV);
    auto* copy = static_cast<MagicHooks*>(safemalloc(sizeof(MagicHooks)));
    *copy = MagicHooks{*hooks, magic_hooks};
    magic_hooks = copy;
    struct ufuncs uf;
    uf.uf_val = uservar_get;
    uf.uf_set = uservar_set;
    uf.uf_index = PTR2IV(&copy->hooks);
    sv_magic(GvSVn(gv), nullptr, PERL_MAGIC_uvar, reinterpret_cast<char*>(&uf), sizeof uf);
  });
}

PortStream* filehandle_stream(const char* name) {
  dTHX;
  PerlIO* stream = nullptr;
  under_jmpenv(aTHX_ [&] {
    GV* gv = gv_fetchpv(name, 0, SVt_PVIO);
    IO* io = gv ? GvIO(gv) : nullptr;
    stream = io ? IoIFP(io) : nullptr;
  });
  return reinterpret_cast<PortStream*>(stream);
}

int stream_descriptor(PortStream* stream) {
  dTHX;
  int fd = -1;
  under_jmpenv(aTHX_ [&] { fd = PerlIO_fileno(reinterpret_cast<PerlIO*>(stream)); });
  return fd;
}

// The scalar's text as the interpreter holds it, or (as_bytes) in its
// one-byte form, refusing a character above 255.
const char* text_value(PortScalar* scalar, size_t* length, bool as_bytes) {
  dTHX;
  const char* text = nullptr;
  STRLEN len = 0;
  under_jmpenv(aTHX_ [&] { text = as_bytes ? SvPVbyte(sv_of(scalar), len) : SvPV(sv_of(scalar), len); });
  if (length) *length = len;
  return text;
}

const char* string_value(PortScalar* scalar, size_t* length) { return text_value(scalar, length, false); }
const char* byte_value(PortScalar* scalar, size_t* length) { return text_value(scalar, length, true); }

double numeric_value(PortScalar* scalar) {
  dTHX;
  NV value = 0;
  under_jmpenv(aTHX_ [&] { value = SvNV(sv_of(scalar)); });
  return value;
}

bool has_numeric_value(PortScalar* scalar) { return SvNIOKp(sv_of(scalar)); }

size_t string_length(PortScalar* scalar) {
  size_t length = 0;
  string_value(scalar, &length);
  return length;
}

void set_number(PortScalar* scalar, double value) {
  dTHX;
  under_jmpenv(aTHX_ [&] { sv_setnv_mg(sv_of(scalar), value); });
}

void set_text(PortScalar* scalar, const char* text) {
  dTHX;
  // The system's text is bytes, whatever the variable held before.
  under_jmpenv(aTHX_ [&] {
    SV* sv = sv_of(scalar);
    sv_setpv(sv, text ? text : "");
    SvUTF8_off(sv);
    SvSETMAGIC(sv);
  });
}

void set_bytes(PortScalar* scalar, const char* bytes, size_t count) {
  dTHX;
  under_jmpenv(aTHX_ [&] {
    SV* sv = sv_of(scalar);
    sv_setpvn(sv, count ? bytes : "", count);
    SvUTF8_off(sv);
    SvSETMAGIC(sv);
  });
}

void append_text(PortScalar* scalar, const char* text) {
  dTHX;
  // Bytes onto a text that may be held as UTF-8.
  under_jmpenv(aTHX_ [&] {
    const char* tail = text ? text : "";
    sv_catpvn_flags(sv_of(scalar), tail, std::strlen(tail), SV_CATBYTES | SV_GMAGIC);
    SvSETMAGIC(sv_of(scalar));
  });
}

PortScalar* new_temporary() {
  dTHX;
  SV* sv = nullptr;
  under_jmpenv(aTHX_ [&] { sv = sv_newmortal(); });
  return scalar_of(sv);
}

PortScalar* true_value() {
  dTHX;
  return scalar_of(&PL_sv_yes);
}

PortScalar* false_value() {
  dTHX;
  return scalar_of(&PL_sv_no);
}

PortScalar* undefined_value() {
  dTHX;
  return scalar_of(&PL_sv_undef);
}

PortScalar** stack_base() {
  dTHX;
  return reinterpret_cast<PortScalar**>(PL_stack_base);
}

void* allocate(size_t size) {
  dTHX;
  void* block = nullptr;
  under_jmpenv(aTHX_ [&] { block = safemalloc(size ? size : 1); });
  return block;
}

void* reallocate(void* block, size_t size) {
  dTHX;
  void* moved = nullptr;
  under_jmpenv(aTHX_ [&] { moved = saferealloc(block, size ? size : 1); });
  return moved;
}

void release(void* block) { safefree(block); }

void vfatal(const char* format, va_list args) {
  dTHX;
  va_list copy;
  va_copy(copy, args);
  under_jmpenv(aTHX_ [&] { vcroak(format, &copy); });
  va_end(copy);  // not reached: vcroak jumps
}

void vwarning(const char* format, va_list args) {
  dTHX;
  va_list copy;
  va_copy(copy, args);
  under_jmpenv(aTHX_ [&] { vwarn(format, &copy); });
  va_end(copy);
}

bool has_string_value(PortScalar* scalar) { return SvPOKp(sv_of(scalar)); }

const InterpServices kServices = {
    register_user_sub, register_magic_scalar, filehandle_stream, stream_descriptor,
    string_value,      numeric_value,         has_numeric_value, string_length,
    set_number,        set_text,              set_bytes,         append_text,
    new_temporary,     true_value,            false_value,       undefined_value,
    stack_base,        allocate,              reallocate,        release,
    vfatal,            vwarning,              has_string_value,  byte_value,
};

}  // namespace

const InterpServices* perl_interp_services() { return &kServices; }
