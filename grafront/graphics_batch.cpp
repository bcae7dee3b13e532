#include "grafront/graphics_batch.h"

#include <cstdio>

bool format_graphics_command(const GraphicsDriverValues& v, std::span<char> out) {
  if (out.empty()) return false;
  auto len = [](std::string_view s) { return static_cast<int>(s.size()); };
  int n = std::snprintf(out.data(), out.size(),
                        "%.*s\\piddrv.bat %.*s GRAPHICS %.*s %.*s %.*s %.*s %.*s NO - NO %.*s",
                        len(v.bin_dir), v.bin_dir.data(), len(v.design_file), v.design_file.data(),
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

std::string graphics_batch_text(std::string_view command, const GprTable* project_lines) {
  std::string text;
  if (project_lines) {
    text += "setlocal\r\n";
    for (int i = 0; i < GPR_SET_LINES; ++i) {
      text += "set ";
      text += GPR_VARIABLES[i];
      text += '=';
      text += slot_text((*project_lines)[i]);
      text += "\r\n";
    }
  }
  text += command;
  text += "\r\n";
  if (project_lines) text += "endlocal\r\n";
  return text;
}

std::string graphics_batch_name(std::string_view task_code) {
  return std::string(task_code) + "g.bat";
}

const char* command_line_task(std::string_view design_file) {
  if (design_file.size() >= 4) {
    std::string_view ext = design_file.substr(design_file.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (ext[0] == '.' && lower(ext[1]) == 'p' && lower(ext[2]) == 'f' && lower(ext[3]) == 'd') {
      return "PFD";
    }
  }
  return "PID";
}
