#include "options/options_dialog.h"

#include <string_view>

#include "common/batch_value.h"
#include "common/env_text.h"
#include "common/environment.h"
#include "common/field_text.h"
#include "common/frame.h"
#include "common/front_end_state.h"
#include "common/messages.h"
#include "common/params.h"
#include "common/path_resolve.h"
#include "common/pickers.h"
#include "options/field_tests.h"
#include "options/options_fields.h"
#include "options/options_state.h"

namespace {

// The radio of the stored language; anything but german or french is English.
int language_radio(std::string_view stored) {
  for (const LanguageChoice& choice : LANGUAGES) {
    if (equal_ignoring_case(stored, choice.word)) return choice.radio;
  }
  return IDC_LANGUAGE_ENGLISH;
}

const char* checked_language(HWND dialog) {
  for (const LanguageChoice& choice : LANGUAGES) {
    if (IsDlgButtonChecked(dialog, choice.radio) == BST_CHECKED) return choice.word;
  }
  return "english";
}

// WM_LOAD_PARAMS: the parameters, MicroStation, the environment's values and
// the fields. A failure or a No ends the program.
INT_PTR load_dialog(HWND dialog) {
  WaitCursor cursor;
  if (!load_params()) {
    abandon_front_dialog(dialog);
    return TRUE;
  }
  if (set_microstation_env() != 0 &&
      show_message(options.boxes, MSG_MS_MISSING, MSG_ENV_CAPTION, BOX_QUESTION) == IDNO) {
    abandon_front_dialog(dialog);
    return TRUE;
  }
  for (const PathField& field : PATH_FIELDS) {
    // qarn2dini.bat sets each of these variables to the path and a backslash.
    if (field.variable && !check_env_conflict(field.variable, param(field.slot), true)) {
      abandon_front_dialog(dialog);
      return TRUE;
    }
    SetDlgItemTextA(dialog, field.edit, param(field.slot));
  }
  // The language variable that qarn2dini.bat sets.
  if (!check_env_conflict("QARN_LANGUAGE", param(PARAM_LANGUAGE))) {
    abandon_front_dialog(dialog);
    return TRUE;
  }
  CheckRadioButton(dialog, IDC_LANGUAGE_ENGLISH, IDC_LANGUAGE_GERMAN,
                   language_radio(param(PARAM_LANGUAGE)));
  return TRUE;
}

// The values qarn2dini.bat sets, checked before anything is saved so that
// ntparams.dat and qarn2dini.bat never disagree.
bool ini_batch_values_allowed() {
  for (int slot : INI_BATCH_SLOTS) {
    if (!check_batch_value(param(slot))) return false;
  }
  return true;
}

// OK: each field in turn is tested and taken; a No to a failed test puts the
// stored value back into that field and the dialog stays.
INT_PTR take_ok(HWND dialog) {
  WaitCursor cursor;
  for (const PathField& field : PATH_FIELDS) {
    if (!take_field_text(dialog, field.edit, options.edit_text, field.name)) return TRUE;
    if (!field_passes(field, options.edit_text.data()) &&
        show_message(options.boxes, field.question, MSG_DATA_ENTRY_CAPTION, BOX_QUESTION) ==
            IDNO) {
      SetDlgItemTextA(dialog, field.edit, param(field.slot));
      return TRUE;
    }
    set_slot(front_end.params[field.slot], options.edit_text.data());
  }
  set_slot(front_end.params[PARAM_LANGUAGE], checked_language(dialog));

  if (!ini_batch_values_allowed()) return TRUE;
  if (!save_params()) {
    abandon_front_dialog(dialog);
    return TRUE;
  }
  // A refused value has shown its own box; a file that could not be written
  // must not pass as saved.
  if (write_ini_batch_file() == IniBatchResult::not_written) {
    show_message(options.boxes, MSG_INI_BATCH_ERROR, MSG_BATCH_CAPTION, BOX_FAILURE);
  }
  end_front_dialog(dialog, 0);
  return TRUE;
}

// Browse: the picker starts in the field's stored location (not the text now
// in the edit); a picked folder goes into the edit, the slot waits for OK.
void browse(HWND dialog, const PathField& field) {
  const char* initial =
      resolve_path(param(field.slot), options.resolved, 0) ? options.resolved.data() : nullptr;
  ParamSlot picked{};
  if (browse_for_directory(dialog, options.instance, picked, initial)) {
    SetDlgItemTextA(dialog, field.edit, picked.data());
  }
}

INT_PTR command(HWND dialog, int id) {
  switch (id) {
    case IDOK:
      return take_ok(dialog);
    case IDCANCEL:
      end_front_dialog(dialog, 0);
      return TRUE;
    case IDC_HELP_BUTTON:
      show_front_help(OPTIONS_HELP_CONTEXT);
      return TRUE;
    default:
      for (const PathField& field : PATH_FIELDS) {
        if (id == field.browse) browse(dialog, field);
      }
      return TRUE;  // every other command is ignored
  }
}

}  // namespace

INT_PTR CALLBACK options_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;  // everything waits for WM_LOAD_PARAMS
    case WM_LOAD_PARAMS:
      return load_dialog(dialog);
    case WM_COMMAND:
      return command(dialog, LOWORD(wparam));
    default:
      return FALSE;
  }
}
