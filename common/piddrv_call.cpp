/*
 * Writes the nine values into one command line with a single snprintf, whose result also decides
 * whether the line was cut.
 */
#include "common/piddrv_call.h"

#include <cstdio>

bool format_piddrv_call(const PiddrvCall& c, std::span<char> out) {
  if (out.empty()) return false;
  auto len = [](std::string_view s) { return static_cast<int>(s.size()); };
  // The views need not end in a terminator, so the precision bounds what is read.
  int n = std::snprintf(out.data(), out.size(),
                        "%.*s\\piddrv.bat %.*s %.*s %.*s %.*s %.*s %.*s %.*s NO - NO %.*s",
                        len(c.bin_dir), c.bin_dir.data(), len(c.design_file), c.design_file.data(),
                        len(c.mode), c.mode.data(), len(c.project), c.project.data(),
                        len(c.refdata_path), c.refdata_path.data(), len(c.language),
                        c.language.data(), len(c.task_code), c.task_code.data(), len(c.exe_path),
                        c.exe_path.data(), len(c.resource_path), c.resource_path.data());
  // snprintf returns the full length even when it cuts, so a result equal to the size has already
  // lost its last character.
  if (n < 0 || static_cast<std::size_t>(n) >= out.size()) {
    out[0] = '\0';
    return false;
  }
  return true;
}
