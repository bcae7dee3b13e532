#include "harness.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

struct PortScalar {
  std::string text;
  double value = 0;
  bool has_text = false;
  bool has_value = false;
};

namespace harness {
namespace {

std::deque<PortScalar> scalars;
std::vector<std::string> warnings;
std::map<std::string, uservar_hooks> variables;
PortScalar shared_true{"1", 1, true, true}, shared_false{"", 0, true, true}, shared_undef{};
long blocks = 0;

std::string format(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  return out;
}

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

const InterpServices kServices = {
    [](const char*, int, usersub_dispatcher, const char*) {},
    [](const char* name, const uservar_hooks* hooks) { variables[name] = *hooks; },
    [](const char*) -> PortStream* { return nullptr; },
    [](PortStream*) { return -1; },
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
      string_value(s, nullptr);
      s->text += t ? t : "";
      s->has_value = false;
    },
    []() { return scalar(); },
    []() { return &shared_true; },
    []() { return &shared_false; },
    []() { return &shared_undef; },
    []() -> PortScalar** { return nullptr; },
    [](size_t n) {
      void* p = std::malloc(n ? n : 1);
      if (!p) std::abort();
      ++blocks;
      return p;
    },
    [](void* p, size_t n) {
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
  const uservar_hooks& hooks = variables.at(name);
  PortScalar* s = scalar();
  hooks.get(hooks.index, s);
  return text_of(s);
}

void assign_variable(const std::string& name, const std::string& text) {
  const uservar_hooks& hooks = variables.at(name);
  hooks.set(hooks.index, scalar(text));
}

}  // namespace harness
