// Where the port's C++ meets the interpreter's longjmp.
//
// The interpreter ends a fatal error (and exit) by a longjmp to the nearest of
// its jump environments; C++ frames must not be jumped over. So each service
// that enters the interpreter runs it under a jump environment of its own and
// turns a jump into a PerlUnwind exception, which unwinds the port's frames;
// where the interpreter called into the port, call_port catches it and
// resumes the jump towards the interpreter's own environment.
#pragma once
#include "perl_embed.h"

struct PerlUnwind {
  int code;  // the jump code: 2 exit, 3 die
};

// Runs `f`, which calls into the interpreter; a jump out of it becomes PerlUnwind.
template <typename F>
void under_jmpenv(pTHX_ F&& f) {
  dJMPENV;
  int code = 0;
  JMPENV_PUSH(code);
  if (code == 0) {
    f();
    JMPENV_POP;
    return;
  }
  JMPENV_POP;
  throw PerlUnwind{code};
}

// Calls the port from an interpreter hook; a fatal error raised inside goes on
// to the interpreter. Keep no C++ objects with destructors in the caller's frame.
template <typename F>
void call_port(pTHX_ F&& f) {
  int code = 0;
  SV* message = nullptr;
  try {
    f();
  } catch (const PerlUnwind& unwind) {
    code = unwind.code;
  } catch (const std::exception& e) {
    message = sv_2mortal(newSVpvf("perl port: %s\n", e.what()));
  }
  if (code) JMPENV_JUMP(code);
  if (message) croak_sv(message);
}
