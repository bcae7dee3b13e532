// grafront's resources and controls; shared by grafront.rc and the code.
#pragma once

#define IDC_DESIGN_FILE 100  // design-file edit
#define IDC_BROWSE 101       // the design-file picker
#define IDC_GPR_LIST 110     // graphics project files
#define IDC_TASK_GROUP 204   // the "Task" group box
#define IDC_TASK_PID 205
#define IDC_TASK_PFD 206

#define GRAFRONT_HELP_CONTEXT 1003
