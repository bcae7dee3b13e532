// grafront's launch: PIDg.bat or PFDg.bat with the driver call (and the
// selected graphics project's settings), started in a hidden console.
#pragma once

// Checks piddrv.bat and the values, writes the batch file and starts it; each
// failure shows its box first. 1 when the batch file was started.
int launch_graphics_driver();
