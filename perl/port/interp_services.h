// The one table of interpreter services on which the whole port layer rests.
//
// The port layer never sees the interpreter's own headers: it reaches scalars,
// the argument stack, the allocator, fatal errors and warnings only through
// this table, which the interpreter build installs before it calls into the
// port (and a test harness installs in its place).
//
// Any service may end in the interpreter's fatal error (an assignment to a
// read-only scalar, a die in a warning handler, a fatal error itself). The
// interpreter build turns that into a C++ exception that unwinds the port's
// frames and is handed back to the interpreter where the port was entered, so
// port code may hold RAII objects across service calls, and must not catch
// exceptions it does not own.
#pragma once
#include <cstdarg>
#include <cstddef>

struct PortScalar;  // an interpreter scalar
struct PortStream;  // an interpreter I/O stream

// The record handed over when a magic scalar is registered; the interpreter
// keeps its own copy.
struct uservar_hooks {
  int (*get)(int index, PortScalar* scalar);
  int (*set)(int index, PortScalar* scalar);
  int index;
};

// The dispatcher of user subroutines: called with the subroutine's index, the
// stack position of the result slot (the arguments follow it) and the argument
// count; returns the position of the result.
using usersub_dispatcher = int (*)(int index, int position, int count);

struct InterpServices {
  // Registers a user subroutine: calls of `name` reach `dispatcher` with
  // `index`. Replaces a script subroutine of that name.
  void (*register_user_sub)(const char* name, int index, usersub_dispatcher dispatcher,
                            const char* file);
  // Registers a magic scalar: every read calls hooks->get first, every
  // assignment calls hooks->set afterwards.
  void (*register_magic_scalar)(const char* name, const uservar_hooks* hooks);

  // The input stream of the filehandle of that name, looked up without
  // creating it; null when there is no such handle or it is not open.
  PortStream* (*filehandle_stream)(const char* name);
  int (*stream_descriptor)(PortStream* stream);

  // Scalars. string_value gives the cached text when current, else the
  // converted one (valid until the scalar changes); its length goes to *length
  // when that is not null. has_numeric_value: a number was stored in the
  // scalar, or its text has already been used as one.
  const char* (*string_value)(PortScalar* scalar, size_t* length);
  double (*numeric_value)(PortScalar* scalar);
  bool (*has_numeric_value)(PortScalar* scalar);
  size_t (*string_length)(PortScalar* scalar);
  void (*set_number)(PortScalar* scalar, double value);
  void (*set_text)(PortScalar* scalar, const char* text);  // null: the empty text
  void (*set_bytes)(PortScalar* scalar, const char* bytes, size_t count);
  void (*append_text)(PortScalar* scalar, const char* text);
  // A scalar that the interpreter frees at the end of the current statement.
  PortScalar* (*new_temporary)();
  // The shared values, stored into result slots and never modified.
  PortScalar* (*true_value)();
  PortScalar* (*false_value)();
  PortScalar* (*undefined_value)();

  // The argument stack: slot `position` of a user subroutine call is its
  // result slot. The base may move between calls of other services.
  PortScalar** (*stack_base)();

  // Memory: a request of 0 bytes gives 1 byte; exhaustion ends the process.
  void* (*allocate)(size_t size);
  void* (*reallocate)(void* block, size_t size);
  void (*release)(void* block);

  // Fatal error and warning with printf-style formats. Unless the text ends in
  // a newline the interpreter adds the script position. vfatal never returns.
  void (*vfatal)(const char* format, va_list args);
  void (*vwarning)(const char* format, va_list args);

  // The scalar holds a current string value (its text was set or made).
  bool (*has_string_value)(PortScalar* scalar);

  // The string value as bytes, for the system calls that take bytes (the
  // registry): a text that the interpreter holds as UTF-8 gives its one-byte
  // form; a character above 255 is the interpreter's fatal error "Wide
  // character in ...", as for syswrite. set_text and set_bytes always leave a
  // byte string.
  const char* (*byte_value)(PortScalar* scalar, size_t* length);
};

void install_interp_services(const InterpServices* services);
const InterpServices& interp();

[[noreturn]] void port_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
void port_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
