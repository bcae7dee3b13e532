// The call of the delivered driver piddrv.bat that dbfront and grafront write:
// "<bin>\piddrv.bat <design> <mode> <project> <refdata> <language> <task> <exe>
// NO - NO <resource>", one blank between the values.
#pragma once
#include <span>
#include <string_view>

struct PiddrvCall {
  std::string_view bin_dir;
  std::string_view design_file;
  std::string_view mode;  // "DATABASE" or "GRAPHICS"
  std::string_view project;
  std::string_view refdata_path;
  std::string_view language;
  std::string_view task_code;
  std::string_view exe_path;
  std::string_view resource_path;
};

// The call into out; false, with out empty, when it would not fit with its
// terminator.
bool format_piddrv_call(const PiddrvCall& call, std::span<char> out);
