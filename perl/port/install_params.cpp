// nt_privlib and nt_bindir: perl's install parameters, as the installer wrote
// them under HKEY_LOCAL_MACHINE, each read once per process.
#include <cstdint>
#include <cstring>

#include "nt_platform.h"
#include "nt_services.h"

namespace {

constexpr const char* kParametersKey = "SOFTWARE\\Norvane\\Perl\\4.036\\Parameters";
constexpr DWORD kBufferSize = 261;

struct InstallParameter {
  const char* value_name;
  const char* default_text;
  char buffer[kBufferSize];
  int32_t calls;
};

InstallParameter privlib{"PRIVLIB", "C:\\progroot\\nvr\\perl\\lib", {}, 0};
InstallParameter bindir{"BIN", "c:\\progroot\\nvr\\perl\\bin", {}, 0};

// A REG_SZ value that fits the buffer with its terminator; a value stored
// without one gets it here, and one that fills the buffer without one does not fit.
bool read_text_value(HKEY key, InstallParameter* p) {
  DWORD type = 0;
  DWORD size = kBufferSize;
  if (RegQueryValueExA(key, p->value_name, nullptr, &type, reinterpret_cast<LPBYTE>(p->buffer), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  if (size > 0 && p->buffer[size - 1] == '\0') return true;
  if (size >= kBufferSize) return false;
  p->buffer[size] = '\0';
  return true;
}

const char* install_parameter(InstallParameter* p) {
  bool first = p->calls == 0;
  if (p->calls < INT32_MAX) ++p->calls;  // counts calls; only the first reads
  if (!first) return p->buffer;
  HKEY key = nullptr;
  bool found = false;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kParametersKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    found = read_text_value(key, p);
    RegCloseKey(key);
  }
  if (!found) std::memcpy(p->buffer, p->default_text, std::strlen(p->default_text) + 1);
  return p->buffer;
}

}  // namespace

const char* nt_privlib() { return install_parameter(&privlib); }

const char* nt_bindir() { return install_parameter(&bindir); }
