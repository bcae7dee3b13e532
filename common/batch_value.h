// The check that every value written into a batch line passes.
#pragma once

// How a value stands in the batch line: as the text of a `set NAME=value`
// line, where blanks are harmless, or as one word of a command line.
enum BatchValueUse { BATCH_SET_VALUE, BATCH_WORD };

// 1 when the value may be written bare into a line that the command
// interpreter runs (and, for BATCH_WORD, holds no blank), and the console's
// code page, in which the interpreter reads the line, carries every one of
// its characters; otherwise shows an
// error box captioned "Batch file problem" that names the value, and gives 0.
int check_batch_value(const char* value, BatchValueUse use = BATCH_SET_VALUE);
