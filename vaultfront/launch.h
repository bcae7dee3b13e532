// vaultfront's launch: the archive driver archdrv.bat, called through
// archstrt.bat, after a dialog that ended with OK.
#pragma once

// Reads the parameters again, splits the project-list location for the
// driver, checks archdrv.bat and the values, writes archstrt.bat and starts it
// with "cmd /c", then waits ten seconds. Every failure has shown its box and
// leaves nothing written or started (bar a start that fails).
void launch_archive_driver();
