// perl: the interpreter build. The core is Perl 5; this main() gives it this
// system's start-up: the argument words from the command line (nt_setargv),
// our switches -e -I -S -v, @INC in our order, our special variables and
// built-ins, userinit after compilation.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "boundary.h"
#include "inc_path.h"
#include "inplace_edit.h"
#include "ops.h"
#include "perl4_syntax.h"
#include "port/cmdline.h"
#include "port/interp_services.h"
#include "port/nt_services.h"
#include "port/startup_files.h"
#include "services.h"
#include "specials.h"
#include "switches.h"
#include "version.h"

namespace {

PerlInterpreter* my_perl = nullptr;
char** argument_words = nullptr;  // nt_setargv's block: the run's argument vector
std::vector<std::string> library_dirs;
std::string e_script;  // the temporary script of the -e lines, while it exists

void remove_e_script() {
  if (e_script.empty()) return;
  std::remove(e_script.c_str());
  e_script.clear();
}

// A fatal error before the script is compiled: the text as the interpreter
// words it (a period and a line end unless it has one), and the exit status of
// an uncaught die.
[[noreturn]] void startup_fatal(std::string text) {
  int saved = errno;
  if (text.empty() || text.back() != '\n') text += ".\n";
  std::fputs(text.c_str(), stderr);
  remove_e_script();
  std::exit((saved & 255) != 0 ? saved : 255);
}

void xs_init(pTHX) { install_special_variables(aTHX_ library_dirs); }

// The first INIT step: after compilation, before the script runs.
XS(run_userinit) {
  dXSARGS;
  PERL_UNUSED_VAR(items);
  set_process_id(aTHX);
  call_port(aTHX_ [] { userinit(); });
  errno = 0;  // the script starts with no error left over from the start-up
  XSRETURN_EMPTY;
}

void queue_userinit(pTHX) {
  CV* cv = newXS(nullptr, run_userinit, __FILE__);
  if (!PL_initav) PL_initav = newAV();
  av_unshift(PL_initav, 1);
  av_store(PL_initav, 0, MUTABLE_SV(cv));
}

std::string script_from_e_lines(const StartupPlan& plan) {
  std::vector<const char*> lines;
  for (const std::string& line : plan.e_lines) lines.push_back(line.c_str());
  char name[300];
  EScriptStatus status = write_e_script(lines.data(), static_cast<int>(lines.size()), name, sizeof name);
  if (status != EScriptStatus::no_unique_name && status != EScriptStatus::cannot_create) e_script = name;
  switch (status) {
    case EScriptStatus::written: return name;
    case EScriptStatus::no_unique_name: startup_fatal("Can't mktemp()");
    case EScriptStatus::cannot_create: startup_fatal("Cannot open temporary file");
    case EScriptStatus::write_failed: break;
  }
  int saved = errno;
  std::string text = std::string("Can't write to temp file for -e: ") + nt_strerror(saved);
  errno = saved;
  startup_fatal(text);
}

std::string script_on_path(const std::string& name) {
  char found[1100];
  if (!find_script_on_path(name.c_str(), std::getenv("PATH"), found, sizeof found))
    startup_fatal(std::string("Can't execute ") + found);
  return found;
}

void check_script_opens(const std::string& script) {
  if (script == "-") return;
  if (FILE* f = std::fopen(script.c_str(), "r")) {
    std::fclose(f);
    return;
  }
  int saved = errno;
  std::string text = "Can't open perl script \"" + script + "\": " + nt_strerror(saved) + "\n";
  errno = saved;
  startup_fatal(text);
}

int run(char** env) {
  int argc = 0;
  nt_setargv(&argc, &argument_words);
  char** argv = argument_words;
  static char default_name[] = "perl";
  static char* default_argv[] = {default_name, nullptr};
  if (argc == 0) argc = 1, argv = default_argv;

  StartupPlan plan = plan_startup(argc, argv);
  if (!plan.error.empty()) {
    errno = 0;
    startup_fatal(plan.error);
  }
  if (plan.show_version) {
    std::fputs(version_banner(PERL_VERSION_STRING).c_str(), stdout);
    std::fflush(stdout);  // before anything at the end of the process can stop it
    perl_destruct(my_perl);
    return 0;
  }
  std::string script;
  if (!plan.e_lines.empty()) {
    script = script_from_e_lines(plan);
    std::atexit(remove_e_script);  // also when the core ends the process itself
  } else if (plan.has_script) {
    script = plan.search_path ? script_on_path(plan.script) : plan.script;
    check_script_opens(script);
  }
  library_dirs = library_search_order(plan.include_dirs, std::getenv("PERLLIB"), nt_privlib());

  std::vector<std::string> words;
  words.emplace_back(argv[0]);
  words.insert(words.end(), plan.core_switches.begin(), plan.core_switches.end());
  if (!script.empty()) {
    words.emplace_back("--");
    words.push_back(script);
    words.insert(words.end(), plan.script_args.begin(), plan.script_args.end());
  }
  std::vector<char*> core_argv;
  for (std::string& w : words) core_argv.push_back(w.data());
  core_argv.push_back(nullptr);

  int status = perl_parse(my_perl, xs_init, static_cast<int>(words.size()), core_argv.data(), env);
  remove_e_script();
  bool edits_whole = true;
  if (status == 0) {
    queue_userinit(aTHX);
    perl_run(my_perl);
    try {
      under_jmpenv(aTHX_ [&] { edits_whole = finish_inplace_edit(); });
    } catch (const PerlUnwind&) {
      edits_whole = false;  // a warning handler died
    }
  }
  status = perl_destruct(my_perl);
  // A file that -i could not write whole fails the run, whatever it returned.
  return status == 0 && !edits_whole ? 1 : status;
}

}  // namespace

int main(int argc, char** argv, char** env) {
  // The system being ported has no SIGPIPE: a write to a pipe whose reader
  // has gone fails with EPIPE and the script goes on. The programs perl
  // starts get the default action back (the stand-in's start does that).
  std::signal(SIGPIPE, SIG_IGN);
  PERL_SYS_INIT3(&argc, &argv, &env);
  my_perl = perl_alloc();
  perl_construct(my_perl);
  PL_exit_flags |= PERL_EXIT_DESTRUCT_END;
  // The process ends anyway: nothing need be freed one by one, as in the core's
  // own perl. PERL_DESTRUCT_LEVEL asks for more, as in its debugging builds
  // (the tests ask for everything, so that a leak of ours shows).
  PL_perl_destruct_level = 0;
  if (const char* level = std::getenv("PERL_DESTRUCT_LEVEL")) PL_perl_destruct_level = std::atoi(level);
  install_interp_services(perl_interp_services());
  install_op_replacements();
  install_perl4_syntax(aTHX);

  int status = 0;
  try {
    status = run(env);
  } catch (const PerlUnwind&) {
    // The interpreter ended the start-up itself (out of memory, exit).
    status = STATUS_EXIT;
  }
  perl_free(my_perl);
  PERL_SYS_TERM();
  return status;
}
