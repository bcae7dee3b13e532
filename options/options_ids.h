// options' resources and controls; shared by options.rc and the code.
#pragma once

#define IDC_EXE_PATH 100
#define IDC_EXE_BROWSE 101
#define IDC_RESOURCE_PATH 110
#define IDC_RESOURCE_BROWSE 111
#define IDC_REFDATA_PATH 120
#define IDC_REFDATA_BROWSE 121
#define IDC_GPR_DIR 130
#define IDC_GPR_BROWSE 131
#define IDC_PROJ_FILE_DIR 140
#define IDC_PROJ_FILE_BROWSE 141
#define IDC_LANGUAGE_ENGLISH 1010
#define IDC_LANGUAGE_FRENCH 1011
#define IDC_LANGUAGE_GERMAN 1012

#define OPTIONS_HELP_CONTEXT 1002
