/*
 * Prepares the parameters for the archive driver's command line and formats that line. The dashes
 * must be set before the values are taken for formatting, which adds none itself.
 */
#include "vaultfront/archive_command.h"

#include <cstdio>

void dash_blank_values(ParamTable& params) {
  for (int slot : {PARAM_EXE_PATH, PARAM_RESOURCE_PATH, PARAM_LANGUAGE}) {
    ParamSlot& value = params[slot];
    if (value[0] == '\0' || value[0] == ' ') set_slot(value, "-");
  }
}

bool format_archive_command(const ArchiveValues& v, std::span<char> out) {
  if (out.empty()) return false;
  auto len = [](std::string_view s) { return static_cast<int>(s.size()); };
  int n = std::snprintf(out.data(), out.size(), "%.*s\\archdrv.bat %.*s %.*s %.*s %.*s %.*s %.*s",
                        len(v.bin_dir), v.bin_dir.data(), len(v.exe_path), v.exe_path.data(),
                        len(v.resource_path), v.resource_path.data(), len(v.language),
                        v.language.data(), len(v.proj_path), v.proj_path.data(),
                        len(v.proj_node), v.proj_node.data(), len(v.project), v.project.data());
  // snprintf returns the length without the terminator, so n equal to the size already means a
  // cut: 2048 characters need 2049 bytes.
  if (n < 0 || static_cast<std::size_t>(n) >= out.size()) {
    out[0] = '\0';
    return false;
  }
  return true;
}
