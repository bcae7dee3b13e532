// vaultfront's resources and controls; shared by vaultfront.rc and the code.
#pragma once

#define IDC_PROJECT 100  // project combo box

#define VAULTFRONT_HELP_CONTEXT 1009
