// The user's and the computer's names, asked once per process, and the
// identity stubs.
#include <cstring>

#include "identity.h"
#include "interp_services.h"
#include "nt_platform.h"
#include "nt_services.h"

namespace {

const char kUnknown[] = "<Unknown>";
// Null means not asked yet; a failed query stores kUnknown, so it is not repeated.
const char* login_name = nullptr;
const char* node_name = nullptr;

// The names are read into stack buffers, so what is kept for the process has to be a copy,
// terminator included.
const char* allocated_copy(const char* text) {
  size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(interp().allocate(length + 1));
  std::memcpy(copy, text, length + 1);
  return copy;
}

}  // namespace

const char* shared_login_name(size_t buffer_size) {
  if (!login_name) {
    char name[512];
    // The smaller size wins, so the system cannot write past name: 200 stays 200, 1000 becomes
    // 512. A logon name too long for it fails the call and leaves kUnknown for good.
    DWORD size = static_cast<DWORD>(buffer_size < sizeof name ? buffer_size : sizeof name);
    login_name = GetUserNameA(name, &size) ? allocated_copy(name) : kUnknown;
  }
  return login_name;
}

const char* shared_node_name() {
  if (!node_name) {
    char name[512];
    DWORD size = sizeof name;
    node_name = GetComputerNameA(name, &size) ? allocated_copy(name) : kUnknown;
  }
  return node_name;
}

// The 200 matters only when no earlier call has set the name.
const char* nt_getlogin() { return shared_login_name(200); }

uint16_t nt_getuid() { return 0; }
uint16_t nt_geteuid() { return 0; }
uint16_t nt_getgid() { return 0; }
uint16_t nt_getegid() { return 0; }
// Accepts just the id that the getters report: 0 gives 0, 5 gives -1.
int nt_setuid(int id) { return id == 0 ? 0 : -1; }
int nt_setgid(int id) { return id == 0 ? 0 : -1; }
int nt_ioctl(int, unsigned long, void*) { return -1; }

unsigned long nt_getpid() { return GetCurrentProcessId(); }
