// The help forms' texts as the tools' help pages give them; a null paragraph
// is the bold caveat, given by its content only.
#pragma once
#include <vector>

#include "utilpick.rh"

namespace utilpick_test {

// One help form and the way to it. The keyword and dialog caption open the dialog, the help button
// opens the form, the caption finds its window, and the remaining texts are compared with what it
// shows. The rows below are filled by position, so a field added or moved here must be added or
// moved in each of them.
struct HelpCase {
  // Becomes the test's name, so it must be unique among the cases and hold only letters, digits
  // and underscores. It also picks the one form whose screenshot is saved.
  const char* form;
  const char* keyword;     // the tool
  // Often differs from the keyword: AlwaysOnTop opens "Forms Always On Top", while for MSCode the
  // two are the same.
  const char* dialog;      // its caption
  // An id within the dialog, not unique over the cases: IndexCells and MakeSchemaList share a
  // layout and so both have ID_path_Command3 here.
  int help;                // its Help button
  // Used twice: its click must be refused while the help is up, and at the end it leaves the
  // dialog.
  int cancel;              // its Cancel button
  // The text of the help window's frame, by which the test finds the window in the tool's process.
  const char* caption;
  // The heading inside the form, which need not repeat the caption: TROVE's caption ends in "TROVE
  // Help" and its heading is "QARN2D TROVE Help".
  const char* title;
  // What the first row under "Buttons:" says. The other two rows read the same on all the forms,
  // so the test holds their texts itself.
  const char* ok_row;
  // In the order of the form's paragraph controls, at most four, since the test looks at no more.
  // Controls left over must show nothing: PrepLoadFile has two texts and a null, so its fourth
  // control has to be hidden or empty.
  std::vector<const char*> paragraphs;
};

// The list is built at the first call and kept, so it is ready whenever the suite asks for it,
// whatever the order in which globals are set up.
inline const std::vector<HelpCase>& help_cases() {
  // Apart from the null paragraph, the page texts are compared whole. Double blanks, ampersands
  // and spelling all count, so a changed wording in a form needs the same change here.
  static const std::vector<HelpCase> cases = {
      {"frmOnTopHelp", "AlwaysOnTop", "Forms Always On Top", ID_ontop_Command3, ID_ontop_Command2,
       "Qarn 2D Tools - Forms Always On Top Help", "FormsOnTop Help", "Sets form parameters",
       {"This dialog box allows you to choose if you wish graphics only or database forms (Panelyx) to always be on top of all other windows on the screen.  Note: selections will not take effect until the next time QARN2D is started."}},
      {"frmFSFHelp", "SetFormScale", "Form Scale Factors", ID_fsf_Command3, ID_fsf_Command2,
       "Qarn 2D Tools - Form Scale Factors Help", "Form Scale Factors Help", "Sets the scale factors",
       {"It is difficult to size certain forms used by QARN2D (called Panelyx) to be easily readable for all possible display resolutions and single/dual monitors.  To override QARN2D's best guess with your own preferences, use this dialog box to define scale factors for the horizontal (X) and vertical (Y) directions.  For example, to increase the size of forms by 10%, set X and Y to 1.10.  To decrease the size of forms by 20%, set X and Y to 0.80.  Note that these new scale factors will not take effect until the next time QARN2D is started."}},
      {"ldfpphelp", "PrepLoadFile", "Prepare Load File", ID_ldf_cmdHelp, ID_ldf_cmdCancel,
       "Qarn 2D Tools - PrepLoadFile Help", "PrepLoadFile Help", "Creates the required output file",
       {"This simple utility program allows you to preprocess a VAX formatted load file into an import compatible text file.", "The information required from you is the name of the existing VAX formatted input file, the name you want for the Qarn 2D import compatible output file, the name of the project and the units used for concentrations.", nullptr}},
      {"indexmehelp", "IndexCells", "Index Cells", ID_path_Command3, ID_path_Command2,
       "Qarn 2D Tools - IndexCells Help", "IndexCells Help", "Indexes the cell libraries",
       {"This utility allows you to index the cell library files located in a specified directory without going into MicroStation interactively.  You provide a path to the rdb data containing the cell library files.  Each file with the .cel extension in that directory will be indexed.  The empty.pid file located in the QARN2D binnt directory is used in the index process.  The location of that file is determined from the Registry entry for QARN2D.", "NOTE:  The subdirectory cell was added to the path you provide to determine the location of the cell library files in previous versions of this utility.  This is no longer the case.  You should specify the directory containing the cell files to be indexed.", "Each cell library is attached to that design file and indexed.  The last cell library is detached from the design file before the process is completed.  No permanent changes are made to the design file.  A log file is created which is named cellsweep.log and is located in the directory pointed to by the environment variable TMP.  If that variable is not defined, it is defined for our purposes to be c:\\temp.", "The only piece of information required from your is the path to the RDB directory containing the cell files.  For example, for the default  refernce data (EXD) delivered with the Qarn 2D product, the default path is c:\\progroot\\nvr\\qarn2d\\exd\\<pid or pfd>\\rdb\\cell or c:\\progroot\\nvr\\qarn2d\\exd\\qarn2d\\rdb\\cell\\in.  Note that you may browse for the proper directory by using the Dri&ves and &Directories listboxes."}},
      {"mkschlsthelp", "MakeSchemaList", "Make Schema List", ID_path_Command3, ID_path_Command2,
       "Qarn 2D Tools - MakeSchemaList Help", "MakeSchemaList Help", "Creates the file SCHEMA.LST",
       {"This simple utility program allows you to create an ASCII text file that describes the current schemas defined in your QARN2D reference data.  The name of the file created is SCHEMA.LST.  It is created by executing a PERL script.", "The only piece of information required from you is the path to the QARN2D RDB directory.  For example, for the default reference data (EXD) delivered with the Qarn 2D product, the default path is c:\\progroot\\nvr\\qarn2d\\exd\\qarn2d\\rdb.  Note that you may browse for the proper directory by using the Dri&ves and &Directories listboxes."}},
      {"mscodehelp", "MSCode", "MSCode", ID_proj_cmdHelp, ID_proj_cmdCancel,
       "Qarn 2D Tools - MSCode Help", "MSCode Help", "Creates the required RDB tables",
       {"This simple utility program allows you to create tables for your RDB that make your project compatible with Querybay.", "The only piece of information required from your is the name of the project."}},
      {"trovehelp", "TROVE", "TROVE Inteface", ID_proj_cmdHelp, ID_proj_cmdCancel,
       "Qarn 2D Tools - TROVE Help", "QARN2D TROVE Help", "Executes the Qarn TROVE interface",
       {"This utility allows you to execute the Qarn TROVE interface.  The functionality is identical to the TROVE interface delivered with other Qarn products.", "The only piece of information required from you is the name of the project."}},
  };
  return cases;
}

}  // namespace utilpick_test
