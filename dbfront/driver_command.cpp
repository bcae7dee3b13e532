#include "dbfront/driver_command.h"

#include <cstdio>

bool format_driver_command(const DriverValues& v, std::span<char> out) {
  if (out.empty()) return false;
  auto len = [](std::string_view s) { return static_cast<int>(s.size()); };
  int n = std::snprintf(out.data(), out.size(),
                        "%.*s\\piddrv.bat %.*s\\empty.pid DATABASE %.*s %.*s %.*s %.*s %.*s NO - NO %.*s",
                        len(v.bin_dir), v.bin_dir.data(), len(v.bin_dir), v.bin_dir.data(),
                        len(v.project), v.project.data(), len(v.refdata_path), v.refdata_path.data(),
                        len(v.language), v.language.data(), len(v.task_code), v.task_code.data(),
                        len(v.exe_path), v.exe_path.data(), len(v.resource_path),
                        v.resource_path.data());
  if (n < 0 || static_cast<std::size_t>(n) >= out.size()) {
    out[0] = '\0';
    return false;
  }
  return true;
}
