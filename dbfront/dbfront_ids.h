// dbfront's resources and controls; shared by dbfront.rc and the code.
#pragma once

#define IDC_PROJECT 100     // project combo box
#define IDC_TASK_KVT 201    // task IN
#define IDC_TASK_PID 202    // task PID
#define IDC_TASK_PFD 203    // task PFD
#define IDC_TASK_GROUP 204  // the "Task" group box

#define DBFRONT_HELP_CONTEXT 1004
