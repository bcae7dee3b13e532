#include "harness.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

// The flags tell which fields hold a current value; with both false the scalar is undefined.
struct PortScalar {
  std::string text;
  double value = 0;
  bool has_text = false;
  bool has_value = false;
};

namespace harness {
namespace {

// Growth at the end of a deque leaves existing elements in place, so pointers already handed out
// stay good. A vector would move them.
std::deque<PortScalar> scalars;
std::vector<std::string> warnings;
std::map<std::string, uservar_hooks> variables;
std::vector<UserSub> user_subs;
std::vector<PortScalar*> argument_stack;
std::map<std::string, int> filehandles;  // the PortStream of one is its map entry
PortScalar shared_true{"1", 1, true, true}, shared_false{"", 0, true, true}, shared_undef{};
long blocks = 0;

// Measures first, then writes. The first pass uses up its va_list, hence the copy.
std::string format(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  return out;
}

// Turns a number into text on first use and keeps it: 0.1 + 0.2 becomes "0.3" at 15 digits. The
// number stays current as well.
const char* string_value(PortScalar* s, size_t* length) {
  if (!s->has_text && s->has_value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", s->value);
    s->text = text;
    s->has_text = true;
  }
  if (length) *length = s->text.size();
  return s->text.c_str();
}

// A map entry keeps its address while others are added, but clear_filehandles() leaves earlier
// streams dangling.
PortStream* filehandle_stream(const char* name) {
  auto found = filehandles.find(name);
  return found == filehandles.end() ? nullptr : reinterpret_cast<PortStream*>(&*found);
}

int stream_descriptor(PortStream* stream) {
  return reinterpret_cast<std::map<std::string, int>::value_type*>(stream)->second;
}

const InterpServices kServices = {
    [](const char* name, int index, usersub_dispatcher dispatcher, const char* file) {
      user_subs.push_back(UserSub{name, index, dispatcher, file});
    },
    [](const char* name, const uservar_hooks* hooks) { variables[name] = *hooks; },
    filehandle_stream,
    stream_descriptor,
    string_value,
    [](PortScalar* s) { return s->has_value ? s->value : std::strtod(s->text.c_str(), nullptr); },
    [](PortScalar* s) { return s->has_value; },
    [](PortScalar* s) {
      size_t n = 0;
      string_value(s, &n);
      return n;
    },
    [](PortScalar* s, double v) { *s = PortScalar{"", v, false, true}; },
    [](PortScalar* s, const char* t) { *s = PortScalar{t ? t : "", 0, true, false}; },
    [](PortScalar* s, const char* b, size_t n) { *s = PortScalar{std::string(b, n), 0, true, false}; },
    [](PortScalar* s, const char* t) {
      // A number needs its text before the append: 5 with "x" gives "5x", which the old value no
      // longer describes.
      string_value(s, nullptr);
      s->text += t ? t : "";
      s->has_value = false;
    },
    []() { return scalar(); },
    []() { return &shared_true; },
    []() { return &shared_false; },
    []() { return &shared_undef; },
    []() -> PortScalar** { return argument_stack.data(); },
    [](size_t n) {
      void* p = std::malloc(n ? n : 1);
      if (!p) std::abort();
      ++blocks;
      return p;
    },
    [](void* p, size_t n) {
      // Only growth from null makes a new block; resizing leaves the count alone.
      if (!p) ++blocks;
      void* q = std::realloc(p, n ? n : 1);
      if (!q) std::abort();
      return q;
    },
    [](void* p) {
      if (p) --blocks;
      std::free(p);
    },
    [](const char* fmt, va_list args) { throw Fatal(format(fmt, args)); },
    [](const char* fmt, va_list args) { warnings.push_back(format(fmt, args)); },
    [](PortScalar* s) { return s->has_text; },
    string_value,  // the harness's scalars hold bytes only
};

}  // namespace

void install() { install_interp_services(&kServices); }

PortScalar* scalar() { return &scalars.emplace_back(); }

PortScalar* scalar(const std::string& text) { return &scalars.emplace_back(PortScalar{text, 0, true, false}); }

PortScalar* number(double value) { return &scalars.emplace_back(PortScalar{"", value, false, true}); }

std::string text_of(PortScalar* s) { return string_value(s, nullptr); }

std::vector<std::string> take_warnings() { return std::exchange(warnings, {}); }

long outstanding_blocks() { return blocks; }

std::string read_variable(const std::string& name) {
  // An unregistered name makes at() throw std::out_of_range.
  const uservar_hooks& hooks = variables.at(name);
  PortScalar* s = scalar();
  hooks.get(hooks.index, s);
  return text_of(s);
}

void assign_variable(const std::string& name, const std::string& text) {
  const uservar_hooks& hooks = variables.at(name);
  hooks.set(hooks.index, scalar(text));
}

std::vector<UserSub> registered_subs() { return user_subs; }

std::vector<PortScalar*>& stack() { return argument_stack; }

void add_filehandle(const std::string& name, int descriptor) { filehandles[name] = descriptor; }

void clear_filehandles() { filehandles.clear(); }

// Compares identity, so another scalar holding "1" does not count.
bool is_true_value(PortScalar* s) { return s == &shared_true; }

bool is_false_value(PortScalar* s) { return s == &shared_false; }

}  // namespace harness
