// regprobe: the privileged registry subroutines in a process of their own, so
// that the privilege step starts from its first call. Each word is one step,
// and each step prints one line:
//   save:<file>     &RegSaveKey on HKEY_CURRENT_USER\Software\QarnPortTest\Probe
//   restore:<file>  &RegRestoreKey on that key
//   load:<file>     &RegLoadKey(HKEY_USERS, "QarnProbeHive", <file>)
//   unload          &RegUnloadKey(HKEY_USERS, "QarnProbeHive")
//   badcount        &RegSaveKey with one argument
//   disable         turns the backup privilege off in the token, past the port
//   disable-restore the same for the restore privilege
//   handles         prints the process's handle count
// A subroutine's line is "true", "false <errno>" or "fatal <text>" (the text's
// newline left off); a fatal error is caught, as eval catches it.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "platform.h"
#include "port/cmdline.h"
#include "port/usersub.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

char** argv = nullptr;
constexpr double kUsers = 2147483651.0;

void run(int index, std::vector<PortScalar*> args) {
  auto& stack = harness::stack();
  stack = {harness::scalar(), harness::scalar()};
  stack.insert(stack.end(), args.begin(), args.end());
  errno = 0;
  try {
    usersub(index, 1, static_cast<int>(args.size()));
    if (harness::is_true_value(stack[1])) {
      std::printf("true\n");
    } else {
      std::printf("false %d\n", errno);
    }
  } catch (const harness::Fatal& fatal) {
    std::string text = fatal.what();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::printf("fatal %s\n", text.c_str());
  }
}

void disable(const char* privilege) {
  HANDLE token = nullptr;
  LUID luid{};
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token) ||
      !LookupPrivilegeValueA(nullptr, privilege, &luid)) {
    std::printf("disable failed\n");
    return;
  }
  TOKEN_PRIVILEGES record{};
  record.PrivilegeCount = 1;
  record.Privileges[0].Luid = luid;
  record.Privileges[0].Attributes = 0;
  AdjustTokenPrivileges(token, FALSE, &record, sizeof record, nullptr, nullptr);
  CloseHandle(token);
  std::printf("disabled\n");
}

}  // namespace

int main() {
  harness::install();
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  int argc = 0;
  nt_setargv(&argc, &argv);
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QarnPortTest\\Probe", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    std::printf("no probe key\n");
    return 1;
  }
  PortScalar* handle = harness::number(static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key))));
  for (int i = 1; i < argc; ++i) {
    std::string step = argv[i];
    std::string operand = step.find(':') == std::string::npos ? "" : step.substr(step.find(':') + 1);
    if (step.rfind("save:", 0) == 0) {
      run(20, {handle, harness::scalar(operand)});
    } else if (step.rfind("restore:", 0) == 0) {
      run(19, {handle, harness::scalar(operand)});
    } else if (step.rfind("load:", 0) == 0) {
      run(11, {harness::number(kUsers), harness::scalar("QarnProbeHive"), harness::scalar(operand)});
    } else if (step == "unload") {
      run(24, {harness::number(kUsers), harness::scalar("QarnProbeHive")});
    } else if (step == "badcount") {
      run(20, {handle});
    } else if (step == "disable") {
      disable("SeBackupPrivilege");
    } else if (step == "disable-restore") {
      disable("SeRestorePrivilege");
    } else if (step == "handles") {
      DWORD count = 0;
      GetProcessHandleCount(GetCurrentProcess(), &count);
      std::printf("handles %lu\n", static_cast<unsigned long>(count));
    } else {
      std::printf("unknown step %s\n", step.c_str());
    }
  }
  RegCloseKey(key);
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QarnPortTest\\Probe");
  return 0;
}
