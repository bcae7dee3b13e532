// Sending the files of the table to the queue: one raw spooler job per file
// ("-a", "-p"), or one laid-out document per file on one drawing context
// ("-d", "-f"). The first failure is reported and ends the run; what was sent
// before it stays sent.
#pragma once
#include "spoolsend/command_line.h"
#include "spoolsend/file_block.h"
#include "spoolsend/win_handles.h"

// 1 after all files were sent, 0 after a reported failure.
int print_files(PrintMode mode, const char* queue, int count, const FileNameTable& table);

// Frees the block and deletes the context when given, then shows the system
// error box for the code of the call that failed. Returns 0.
int fail_and_report(PrinterDc* context, FileBlock* block);
