// The environment batch file qarn2dini.bat: the product's four variables set
// from the parameter table where the workstation does not set them (forced in
// a batch-queue job), MicroStation's folder, then the delivered qarnloc.bat and
// the user's overrides. Portable: the file's text, not its writing.
#pragma once
#include <optional>
#include <string>
#include <string_view>

inline constexpr char INI_BATCH_NAME[] = "qarn2dini.bat";

struct IniBatchValues {
  std::string_view resource_path;  // PARAM_RESOURCE_PATH
  std::string_view refdata_path;   // PARAM_REFDATA_PATH
  std::string_view language;       // PARAM_LANGUAGE
  std::string_view exe_path;       // PARAM_EXE_PATH
  // MicroStation's folder; without one the "set MS=" line is left out.
  std::optional<std::string_view> microstation;
};

// The file's 28 lines (27 without MicroStation's), each ended by CR LF.
std::string ini_batch_text(const IniBatchValues& values);
