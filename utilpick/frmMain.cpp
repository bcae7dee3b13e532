/*
 * Fills the tool list at load, shows the description of the selected tool and opens its dialog.
 * The text of the selected entry is the key for both the description and the dialog. Double-click
 * and the Select button take the same path, and Close ends the program.
 */
#include "frmMain.h"

#include "forms/application.h"
#include "modRegistry.h"
#include "recent_projects.h"
#include "tool_table.h"

FrmMain frmMain;

namespace {

constexpr const char* kBanner = "Norvane Qarn 2D Applications - Tools";
constexpr const char* kCaption = "Qarn 2D Tools";
constexpr const char* kNotImplemented = "This tool has not yet been implemented.";

}  // namespace

FrmMain::FrmMain() : Form(FRM_MAIN) {
  set_icon(IDI_UTILPICK);
  set_default_button(cmdSelect);
  set_cancel_button(cmdCancel);
  lstTools.Click = [this] { lstTools_Click(); };
  lstTools.DblClick = [this] { lstTools_DblClick(); };
  cmdSelect.Click = [this] { cmdSelect_Click(); };
  cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void FrmMain::Form_Load() {
  Label1.set_caption(kBanner);
  // Must come before the loop: the flag starts as false, and without this call the tools that need
  // MicroStation would be left out everywhere.
  modRegistry::CheckMicroStationInstalled();
  for (const Tool& tool : tool_table()) {
    if (tool.needs_microstation && !modRegistry::MicroStationPresent) continue;
    lstTools.add_item(tool.keyword);
  }
  lstTools.set_list_index(0);  // its Click shows the first tool's description
  LoadRecentProjects();
}

void FrmMain::lstTools_Click() { lblDescrip.set_caption(tool_description(lstTools.text())); }

void FrmMain::lstTools_DblClick() { RunSelectedTool(); }

void FrmMain::cmdSelect_Click() { RunSelectedTool(); }

void FrmMain::cmdCancel_Click() { forms::End(); }

// Opens the selected tool's dialog and returns once the dialog is hidden.
void FrmMain::RunSelectedTool() {
  // Looked up by text and not by list index, since tools skipped at load make the list's positions
  // differ from the table's.
  if (const Tool* tool = find_tool(lstTools.text())) {
    tool->dialog().Show();
  } else {
    forms::MsgBox(kNotImplemented, MB_OK, kCaption);
  }
}
