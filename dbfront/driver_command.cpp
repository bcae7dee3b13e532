#include "dbfront/driver_command.h"

#include <string>

#include "common/piddrv_call.h"

bool format_driver_command(const DriverValues& v, std::span<char> out) {
  // The database application opens the seed design file of the bin directory.
  const std::string seed = std::string(v.bin_dir) + "\\empty.pid";
  return format_piddrv_call({v.bin_dir, seed, "DATABASE", v.project, v.refdata_path, v.language,
                             v.task_code, v.exe_path, v.resource_path},
                            out);
}
