// dbfront's launch: the database driver piddrv.bat, called through pidd.bat.
#pragma once
#include "common/process_start.h"

// Checks piddrv.bat, writes the driver call as pidd.bat in the bin directory
// and starts it with "cmd /c". Every failure has shown its box. 1 when the
// driver was started (and waited for as asked), else 0.
int launch_database_driver(ChildWait wait);
