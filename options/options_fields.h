// The dialog's five path fields: where each shows, where it is stored, which
// environment variable it is compared with at start-up and how OK tests it.
#pragma once
#include "common/message_ids.h"
#include "common/param_table.h"
#include "options/options_ids.h"

enum class FieldTest {
  executables,  // resolves, and plotbench.exe in it can be read
  resources,    // resolves, and its subdirectory resources exists
  directory,    // resolves
  optional_directory,  // empty or blank-led, or resolves
  proj_file,    // empty or blank-led, or resolves and proj_file in it can be read
};

struct PathField {
  const char* name;  // as a box names the field
  int edit;
  int browse;
  int slot;
  const char* variable;  // compared at start-up; null for none
  FieldTest test;
  FrontEndMessages question;  // asked when the test fails
};

inline constexpr PathField PATH_FIELDS[] = {
    {"main executables path", IDC_EXE_PATH, IDC_EXE_BROWSE, PARAM_EXE_PATH, "APP_BIN",
     FieldTest::executables, MSG_EXE_MISSING},
    {"delivered resource data path", IDC_RESOURCE_PATH, IDC_RESOURCE_BROWSE, PARAM_RESOURCE_PATH,
     "PRO_DD_QARNNUC", FieldTest::resources, MSG_RESOURCES_MISSING},
    {"delivered reference data path", IDC_REFDATA_PATH, IDC_REFDATA_BROWSE, PARAM_REFDATA_PATH,
     "RefPath", FieldTest::directory, MSG_REFDATA_MISSING},
    {"graphics only project files path", IDC_GPR_DIR, IDC_GPR_BROWSE, PARAM_GPR_DIR, nullptr,
     FieldTest::optional_directory, MSG_GPR_DIR_MISSING},
    {"database proj_file path", IDC_PROJ_FILE_DIR, IDC_PROJ_FILE_BROWSE, PARAM_PROJ_FILE_DIR,
     nullptr, FieldTest::proj_file, MSG_PROJ_FILE_MISSING},
};

// The language slot's words and their radio buttons.
struct LanguageChoice {
  int radio;
  const char* word;
};
inline constexpr LanguageChoice LANGUAGES[] = {{IDC_LANGUAGE_GERMAN, "german"},
                                               {IDC_LANGUAGE_FRENCH, "french"},
                                               {IDC_LANGUAGE_ENGLISH, "english"}};
