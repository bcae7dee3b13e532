// The check that every value written into a batch line passes.
#pragma once

// 1 when the value may be written bare into a line that the command
// interpreter runs; otherwise shows an error box captioned "Batch file problem"
// that names the value, and gives 0.
int check_batch_value(const char* value);
