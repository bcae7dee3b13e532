// Control numbers of the template FILEOPEN: those of the system's standard
// Open dialog, which the old-style file dialog looks its controls up by.
#pragma once

#define FILEOPEN_NAME_LABEL 1090     // "File &Name:"
#define FILEOPEN_NAME_EDIT 1152      // file name: disabled
#define FILEOPEN_FILE_LIST 1120      // files: disabled
#define FILEOPEN_FOLDER_LABEL 1088   // the current folder
#define FILEOPEN_FOLDER_LIST 1121    // folders
#define FILEOPEN_TYPES_LABEL 1089    // "List Files of &Type:"
#define FILEOPEN_TYPES 1136          // file types: disabled
#define FILEOPEN_DRIVES_LABEL 1091   // "Dri&ves:"
#define FILEOPEN_DRIVES 1137         // drives
#define FILEOPEN_HELP 1038           // "&Help"
#define FILEOPEN_READ_ONLY 1040      // "&Read Only": disabled
#define FILEOPEN_NETWORK 1037        // "Net&work..."
