// The tools that utilpick lists: keyword, description and dialog, in list order.
#pragma once
#include <span>
#include <string_view>

#include "forms/form.h"

struct Tool {
  std::string_view keyword;
  std::string_view description;
  forms::Form& (*dialog)();
  bool needs_microstation;  // offered only where MicroStation is installed
};

std::span<const Tool> tool_table();

// The tool whose keyword is exactly this text (case counts); null for none.
const Tool* find_tool(std::string_view text);

// The description shown for a list text: its tool's, or the one for an unknown text.
std::string_view tool_description(std::string_view text);
