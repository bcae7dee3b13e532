// The call of the database driver that dbfront writes into pidd.bat.
#pragma once
#include <span>
#include <string_view>

#include "common/param_table.h"

// The values of the call, in the order the driver takes them.
struct DriverValues {
  std::string_view bin_dir;
  std::string_view project;
  std::string_view refdata_path;
  std::string_view language;
  std::string_view task_code;
  std::string_view exe_path;
  std::string_view resource_path;
};

// "<bin>\piddrv.bat <bin>\empty.pid DATABASE <project> <refdata> <language>
// <task> <exe> NO - NO <resource>" into out; false, with out empty, when it
// would not fit.
bool format_driver_command(const DriverValues& values, std::span<char> out);
