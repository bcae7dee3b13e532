// In-place edit in this system's order: at the open of each file, not at its
// close, the file is renamed to its backup name (add_backup_suffix), the
// backup becomes the input and the file name is written anew as ARGVOUT.
//
// The core would do its own sequence (a new file renamed at close) whenever
// it takes the next file of @ARGV. So the built-ins that take it (readline,
// rcatline and eof()) are wrapped: on ARGV with -i, the wrapper takes the
// files itself and lets the core see neither the suffix nor the rest of
// @ARGV, so that the core only reads the current file and ends it.
#include "inplace_edit.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "boundary.h"
#include "ops.h"
#include "port/backup_name.h"
#include "port/nt_services.h"

namespace {

// The file being written as ARGVOUT and its backup; empty between edits.
std::string edited_name, edited_backup;
bool an_edit_failed = false;

const char* error_text(pTHX_ int code) {
  const char* text = "";
  call_port(aTHX_ [&] { text = nt_strerror(code); });
  return text;
}

// The op reads ARGV (and -i is on).
bool reads_argv(pTHX) {
  if (!PL_inplace || !PL_argvgv) return false;
  switch (PL_op->op_type) {
    case OP_READLINE: return *PL_stack_sp == reinterpret_cast<SV*>(PL_argvgv);
    case OP_RCATLINE: return cGVOP_gv == PL_argvgv;
    default: return MAXARG == 0 && (PL_op->op_flags & OPf_SPECIAL);  // eof()
  }
}

// Runs the core's own entry of the op, with the suffix hidden and, unless
// `keep_files`, @ARGV too.
OP* core_entry(pTHX_ bool keep_files) {
  ENTER;
  SAVEPPTR(PL_inplace);
  PL_inplace = nullptr;
  if (!keep_files) {
    SAVEVPTR(GvAV(PL_argvgv));
    GvAV(PL_argvgv) = nullptr;
  }
  OP* next = original_pp(PL_op->op_type)(aTHX);
  LEAVE;
  return next;
}

GV* output_gv(pTHX) {
  if (!PL_argvoutgv) PL_argvoutgv = gv_fetchpvs("ARGVOUT", GV_ADD | GV_NOTQUAL, SVt_PVIO);
  return PL_argvoutgv;
}

// The edited file under its own name again, as it was: its backup put back
// over whatever was written. The warning names the file and the reason.
void put_backup_back(pTHX_ const char* what, int code) {
  const std::string name = edited_name, backup = edited_backup;
  edited_name.clear();
  edited_backup.clear();
  an_edit_failed = true;
  const char* reason = error_text(aTHX_ code);
  if (PerlLIO_rename(backup.c_str(), name.c_str()) == 0) {
    Perl_warn(aTHX_ "%s %s: %s, file left as it was", what, name.c_str(), reason);
  } else {
    const char* kept = error_text(aTHX_ errno);
    Perl_warn(aTHX_ "%s %s: %s; its backup %s stays (%s)", what, name.c_str(), reason, backup.c_str(), kept);
  }
}

// Ends the current edit: ARGVOUT closed, a failed write or close undone.
void restore_stdout(pTHX) {
  GV* out = output_gv(aTHX);
  if (GvIOp(out) && IoIFP(GvIOp(out))) {
    errno = 0;
    const bool written = do_close(out, FALSE);
    const int code = errno ? errno : EIO;
    if (!written && !edited_name.empty()) put_backup_back(aTHX_ "Can't write", code);
  }
  edited_name.clear();
  edited_backup.clear();
  setdefout(gv_fetchpvs("STDOUT", GV_ADD | GV_NOTQUAL, SVt_PVIO));
}

// After the last file: output back to STDOUT, and a later read of ARGV starts
// over (on standard input when @ARGV is still empty), as the core does.
void finish(pTHX) {
  restore_stdout(aTHX);
  IoFLAGS(GvIOn(PL_argvgv)) |= IOf_START;
}

bool open_input(pTHX_ const char* name, STRLEN length) {
  return Perl_do_open_raw(aTHX_ PL_argvgv, name, length, O_RDONLY, 0, nullptr);
}

// Prepares one file for editing; false (with the warning given) when it is
// skipped.
bool edit_file(pTHX_ SV* name_sv) {
  GV* gv = PL_argvgv;
  STRLEN length = 0;
  const char* name = SvPV_const(name_sv, length);
  if (!open_input(aTHX_ name, length)) {
    Perl_warn(aTHX_ "Can't open %s: %s\n", name, error_text(aTHX_ errno));
    return false;
  }
  Stat_t edited;
  if (PerlLIO_fstat(PerlIO_fileno(IoIFP(GvIOp(gv))), &edited) != 0 || !S_ISREG(edited.st_mode)) {
    Perl_warn(aTHX_ "Can't do inplace edit: %s is not a regular file", name);
    do_close(gv, FALSE);
    return false;
  }
  if (!*PL_inplace) Perl_croak(aTHX_ "Can't do inplace edit without backup");

  SV* backup_sv = sv_2mortal(newSVpvn(name, length));
  const char* suffix = PL_inplace;
  call_port(aTHX_ [&] { add_backup_suffix(reinterpret_cast<PortScalar*>(backup_sv), suffix); });
  STRLEN backup_length = 0;
  const char* backup = SvPV_const(backup_sv, backup_length);
  Stat_t other;
  if (PerlLIO_stat(backup, &other) == 0 && other.st_dev == edited.st_dev && other.st_ino == edited.st_ino) {
    Perl_warn(aTHX_ "Can't do inplace edit: %s > 14 characters", backup);
    do_close(gv, FALSE);
    return false;
  }

  do_close(gv, FALSE);
  (void)PerlLIO_unlink(backup);
  if (PerlLIO_rename(name, backup) != 0) {
    // The file stays as it was: opening it for writing now would empty it.
    int saved = errno;
    Perl_warn(aTHX_ "Can't rename %s to %s: %s, skipping file", name, backup, error_text(aTHX_ saved));
    return false;
  }
  if (!open_input(aTHX_ backup, backup_length)) {
    Perl_warn(aTHX_ "Can't open %s: %s\n", backup, error_text(aTHX_ errno));
    return false;
  }

  errno = 0;
  GV* out = output_gv(aTHX);
  if (!Perl_do_open_raw(aTHX_ out, name, length, O_WRONLY | O_CREAT | O_TRUNC, 0666, nullptr)) {
    // Skipped, and under its own name again: the rename is undone.
    const int code = errno;
    do_close(gv, FALSE);
    (void)PerlLIO_rename(backup, name);
    Perl_warn(aTHX_ "Can't do inplace edit on %s: %s", name, error_text(aTHX_ code));
    return false;
  }
  edited_name.assign(name, length);
  edited_backup.assign(backup, backup_length);
  (void)fchmod(PerlIO_fileno(IoOFP(GvIOp(out))), edited.st_mode & 07777);
  setdefout(out);
  return true;
}

// Takes files from @ARGV until one is open as ARGV; false when none is left.
bool next_file(pTHX) {
  GV* gv = PL_argvgv;
  restore_stdout(aTHX);
  AV* files = GvAVn(gv);
  while (av_count(files) > 0) {
    SV* name = sv_2mortal(av_shift(files));
    sv_setsv(GvSVn(gv), name);
    SvSETMAGIC(GvSV(gv));
    SV* current = sv_2mortal(newSVsv(GvSV(gv)));
    if (strEQ(SvPV_nolen_const(current), "-")) {  // standard input, not edited
      if (Perl_do_open6(aTHX_ gv, "-", 1, nullptr, nullptr, 0)) return true;
      continue;
    }
    if (edit_file(aTHX_ current)) return true;
  }
  return false;
}

OP* pp_argv_entry(pTHX) {
  if (!reads_argv(aTHX)) return original_pp(PL_op->op_type)(aTHX);
  IO* io = GvIOn(PL_argvgv);
  const bool is_eof = PL_op->op_type == OP_EOF;
  const bool is_readline = PL_op->op_type == OP_READLINE;
  const bool whole_list = !is_eof && GIMME_V == G_LIST;
  if (!IoIFP(io) && (IoFLAGS(io) & IOf_START) && av_count(GvAVn(PL_argvgv)) == 0)
    return core_entry(aTHX_ true);  // no file named: standard input, not edited
  if (!IoIFP(io)) {
    IoFLAGS(io) &= ~IOf_START;
    if (!next_file(aTHX)) {
      OP* next = core_entry(aTHX_ false);
      finish(aTHX);
      return next;
    }
  }
  for (;;) {
    // As an offset: the core may move the stack when it grows it.
    const SSize_t base = (PL_stack_sp - PL_stack_base) - (is_readline ? 1 : 0);
    OP* next = core_entry(aTHX_ false);
    const bool at_end = is_eof ? SvTRUE(*PL_stack_sp) : !IoIFP(io);
    if (!at_end) return next;
    if (av_count(GvAVn(PL_argvgv)) == 0) {
      finish(aTHX);
      return next;
    }
    // The current file ended and another is named: its end is no result.
    if (!whole_list) PL_stack_sp = PL_stack_base + base;
    if (is_readline) {
      dSP;
      XPUSHs(reinterpret_cast<SV*>(PL_argvgv));
      PUTBACK;
    }
    if (!next_file(aTHX)) {
      next = core_entry(aTHX_ false);
      finish(aTHX);
      return next;
    }
  }
}

}  // namespace

bool finish_inplace_edit() {
  dTHX;
  if (!edited_name.empty()) restore_stdout(aTHX);
  return !an_edit_failed;
}

void install_inplace_edit() {
  replace_op(OP_READLINE, pp_argv_entry);
  replace_op(OP_RCATLINE, pp_argv_entry);
  replace_op(OP_EOF, pp_argv_entry);
}
