// The call of the archive driver that vaultfront writes into archstrt.bat.
#pragma once
#include <span>
#include <string_view>

#include "common/param_table.h"

// The values of the call, in the order the driver takes them after bin_dir.
struct ArchiveValues {
  std::string_view bin_dir;
  std::string_view exe_path;
  std::string_view resource_path;
  std::string_view language;
  std::string_view proj_path;
  std::string_view proj_node;
  std::string_view project;
};

// Replaces the executables path, the resource path and the language by "-"
// when empty or blank-led, so that every later value keeps its position among
// the driver's arguments. The project, the last one, stays as it is.
void dash_blank_values(ParamTable& params);

// "<bin>\archdrv.bat <exe> <resource> <language> <proj_path> <proj_node>
// <project>" into out; false, with out empty, when it would not fit.
bool format_archive_command(const ArchiveValues& values, std::span<char> out);
