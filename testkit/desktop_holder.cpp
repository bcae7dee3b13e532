// desktop_holder <ready file>: started by the Wine bench before any test. It
// brings up Wine's desktop process, which then inherits this program's
// standard handles (the bench gives it /dev/null) rather than the output pipe
// of the first windowed test, and keeps the desktop in use, so that it runs
// until the bench ends the prefix's processes. Writes the ready file once the
// desktop window exists.
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (!GetDesktopWindow()) return 1;
  HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(ready);
  Sleep(INFINITE);
  return 0;
}
