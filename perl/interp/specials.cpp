// $], $!, $<, $>, $(, $), $$ and @INC.
//
// The core's magic variables keep their magic; only the get and set steps of
// $! and the four ids are ours, installed by giving their magic our own copy of
// the core's table with those entries replaced (a localised copy keeps it).
#include "specials.h"

#include "boundary.h"
#include "port/nt_services.h"
#include "version.h"

namespace {

MGVTBL errno_vtbl;
MGVTBL id_vtbl;

// $!: the number in errno, and its nt_strerror text (empty for 0).
int get_errno(pTHX_ SV* sv, MAGIC*) {
  int saved = errno;
  const char* text = "";
  if (saved != 0) call_port(aTHX_ [&] { text = nt_strerror(saved); });
  sv_setnv(sv, static_cast<NV>(saved));
  sv_setpv(sv, text);
  SvNOK_on(sv);  // a number and a text at once
  errno = saved;
  return 0;
}

// $< $> $( $): always 0. Setting one to a value other than its partner's (the
// real id against the effective one) is refused; an equal value is set.
int get_id(pTHX_ SV* sv, MAGIC* mg) {
  char which = mg->mg_ptr ? mg->mg_ptr[0] : '<';
  int id = which == '<' ? nt_getuid() : which == '>' ? nt_geteuid() : which == '(' ? nt_getgid() : nt_getegid();
  sv_setiv(sv, id);
  return 0;
}

int set_id(pTHX_ SV* sv, MAGIC* mg) {
  char which = mg->mg_ptr ? mg->mg_ptr[0] : '<';
  IV value = SvIV(sv);
  switch (which) {
    case '<':
      if (value != nt_geteuid()) Perl_croak(aTHX_ "setruid() not implemented");
      nt_setuid(static_cast<int>(value));
      break;
    case '>':
      if (value != nt_getuid()) Perl_croak(aTHX_ "seteuid() not implemented");
      nt_setuid(static_cast<int>(value));
      break;
    case '(':
      if (value != nt_getegid()) Perl_croak(aTHX_ "setrgid() not implemented");
      nt_setgid(static_cast<int>(value));
      break;
    default:
      if (value != nt_getgid()) Perl_croak(aTHX_ "setegid() not implemented");
      nt_setgid(static_cast<int>(value));
      break;
  }
  return 0;
}

void replace_magic(pTHX_ const char* name, MGVTBL* vtbl) {
  GV* gv = gv_fetchpv(name, GV_ADD | GV_NOTQUAL, SVt_PV);
  MAGIC* mg = mg_find(GvSVn(gv), PERL_MAGIC_sv);
  if (mg) mg->mg_virtual = vtbl;
}

void set_version_variable(pTHX) {
  GV* gv = gv_fetchpvs("]", GV_ADD | GV_NOTQUAL, SVt_PV);
  SV* version = newSVpvn(revision_text().data(), revision_text().size());
  sv_upgrade(version, SVt_PVNV);
  SvNV_set(version, version_number());
  SvNOK_on(version);
  SvREADONLY_on(version);
  SV* old = GvSV(gv);
  GvSV(gv) = version;
  SvREFCNT_dec(old);
}

void set_library_dirs(pTHX_ const std::vector<std::string>& dirs) {
  AV* inc = GvAVn(PL_incgv);
  av_clear(inc);
  for (const std::string& dir : dirs) av_push(inc, newSVpvn(dir.data(), dir.size()));
}

}  // namespace

void install_special_variables(pTHX_ const std::vector<std::string>& library_dirs) {
  errno_vtbl = PL_vtbl_sv;
  errno_vtbl.svt_get = get_errno;
  id_vtbl = PL_vtbl_sv;
  id_vtbl.svt_get = get_id;
  id_vtbl.svt_set = set_id;
  replace_magic(aTHX_ "!", &errno_vtbl);
  for (const char* id : {"<", ">", "(", ")"}) replace_magic(aTHX_ id, &id_vtbl);
  set_version_variable(aTHX);
  set_library_dirs(aTHX_ library_dirs);
}

void set_process_id(pTHX) {
  GV* gv = gv_fetchpvs("$", GV_ADD | GV_NOTQUAL, SVt_PV);
  SV* sv = GvSVn(gv);
  bool read_only = SvREADONLY(sv);
  SvREADONLY_off(sv);
  sv_setuv(sv, static_cast<UV>(nt_getpid()));
  if (read_only) SvREADONLY_on(sv);
}
