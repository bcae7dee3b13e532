// portprobe: runs port services in a process of their own, for the tests that
// need a fresh process or the real command line.
//   portprobe ...        prints the words of nt_setargv, one "[word]" a line
//   ... with first word ending in "privlib" or "bindir": prints that parameter
//   ... "privlib-once": nt_privlib, then a new PRIVLIB in the registry, then
//                       nt_privlib again (one line each)
//   ... "pclose-unknown": mypclose of a stream that no pipe holds
//   ... "winsock": the sockets' start-up step twice, then "started" (or the
//                  fatal error's text)
#include <cstdio>
#include <cstring>
#include <string>

#include "harness.h"
#include "port/cmdline.h"
#include "port/nt_services.h"
#include "port/nt_socket.h"
#include "port/pipes.h"

#include "platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {
char** argv = nullptr;  // lives as long as the process, as the interpreter's does
}

int main() {
  harness::install();
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in LF, as the tests expect
#endif
  int argc = 0;
  nt_setargv(&argc, &argv);
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "privlib") {
    std::printf("%s\n", nt_privlib());
  } else if (mode == "bindir") {
    std::printf("%s\n", nt_bindir());
  } else if (mode == "privlib-once") {
    std::printf("%s\n", nt_privlib());
    HKEY key = nullptr;
    const char text[] = "e:\\changed";
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Norvane\\Perl\\4.036\\Parameters", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
      RegSetValueExA(key, "PRIVLIB", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
      RegCloseKey(key);
    }
    std::printf("%s\n", nt_privlib());
  } else if (mode == "pclose-unknown") {
    std::fflush(stdout);
    mypclose(stdout);
    std::printf("mypclose returned\n");
  } else if (mode == "winsock") {
    try {
      winsock_startup();
      winsock_startup();
      std::printf("started\n");
    } catch (const harness::Fatal& fatal) {
      std::printf("fatal: %s", fatal.what());
    }
  } else {
    for (int i = 0; i < argc; ++i) std::printf("[%s]\n", argv[i]);
  }
  return 0;
}
