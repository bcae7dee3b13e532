/*
 * Holds the fixed list of tools and looks entries up by exact keyword. The description lookup goes
 * through the tool lookup and falls back to one fixed sentence, so it has a text for unknown input
 * too. Pointers and views handed out refer to static data and stay valid while the program runs.
 */
#include "tool_table.h"

#include <array>

#include "tool_forms.h"

namespace {

constexpr std::string_view kUnsupported = "This tool not yet supported.";

// Entries hold the accessor functions themselves, so no form is fetched until a caller invokes
// dialog.
const std::array<Tool, 7> kTools = {{
    {"AlwaysOnTop",
     "Allows user to choose if graphics and/or database forms are always on top of the MicroStation "
     "main window.",
     frmOnTop, false},
    {"PrepLoadFile",
     "Preprocesses a VAX formatted load file to create a Qarn 2D import compatible text file.",
     frmLoadFileTrans, false},
    {"SetFormScale", "Allows user to set form (Panelyx) scale factors.", frmFSF, false},
    {"IndexCells", "Indexes and compresses cell libraries in the specified location", frmIndexme, true},
    {"MakeSchemaList",
     "Creates a text file describing the current schemas as defined by the current reference data.",
     frmMakeSchemaList, false},
    {"MSCode", "Makes a project's schemas compatible with Querybay.", frmMSCode, false},
    {"TROVE",
     "Provides entry into the Qarn interface to TROVE. NOTE: The proj_file path must be set correctly "
     "via the Set Options icon to ensure correct functionality.",
     frmTROVE, false},
}};

}  // namespace

std::span<const Tool> tool_table() { return kTools; }

const Tool* find_tool(std::string_view text) {
  for (const Tool& tool : kTools) {
    if (tool.keyword == text) return &tool;
  }
  return nullptr;
}

// "IndexCells" gives its own description, while "indexcells" or an empty text gives kUnsupported.
std::string_view tool_description(std::string_view text) {
  const Tool* tool = find_tool(text);
  return tool ? tool->description : kUnsupported;
}
