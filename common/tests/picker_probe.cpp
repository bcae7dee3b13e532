// picker_probe: calls one of the pickers as its arguments say, for the tests
// to drive the dialog, then prints the result, the caller's buffer and the
// current directory before and after.
//   picker_probe dir  <buffer size> <initial directory|->
//   picker_probe file <buffer size> <initial directory|-> <pattern|->
// "-" stands for a null pointer. The buffer starts as "UNCHANGED" (as much of
// it as fits).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/pickers.h"

namespace {

const char* or_null(const char* arg) { return std::strcmp(arg, "-") == 0 ? nullptr : arg; }

std::string current_dir() {
  char dir[MAX_PATH * 4] = {};
  GetCurrentDirectoryA(sizeof dir, dir);
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::string what = argv[1];
  std::size_t size = std::strtoul(argv[2], nullptr, 10);
  if (size == 0) return 2;
  std::vector<char> buffer(size);
  std::snprintf(buffer.data(), buffer.size(), "UNCHANGED");

  std::string before = current_dir();
  int result;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (what == "dir") {
    result = browse_for_directory(nullptr, instance, buffer, or_null(argv[3]));
  } else if (what == "file" && argc >= 5) {
    result = browse_for_file(nullptr, instance, buffer, or_null(argv[3]), or_null(argv[4]));
  } else {
    return 2;
  }
  std::printf("result=%d\nbuffer=%s\ncwd before=%s\ncwd after=%s\n", result, buffer.data(),
              before.c_str(), current_dir().c_str());
  return 0;
}
