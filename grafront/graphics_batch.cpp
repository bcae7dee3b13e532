/*
 * Composes the graphics batch file's text and name and derives the task from a design file's
 * extension, as strings alone; nothing here touches the disk.
 */
#include "grafront/graphics_batch.h"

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
  // A shorter name must not reach the substr, whose start would wrap round below zero and throw;
  // "plant.PFD" yields ".PFD" and so "PFD".
  if (design_file.size() >= 4) {
    std::string_view ext = design_file.substr(design_file.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (ext[0] == '.' && lower(ext[1]) == 'p' && lower(ext[2]) == 'f' && lower(ext[3]) == 'd') {
      return "PFD";
    }
  }
  return "PID";
}
