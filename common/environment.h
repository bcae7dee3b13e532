// The workstation's environment for the product's batch files: conflicts with
// variables already set, MicroStation's folder as the user's MS value, and
// the environment batch file qarn2dini.bat. Results are each function's own.
#pragma once
#include "common/param_table.h"

// 1 to go on: the variable is not set or empty, or holds the wanted value (letter case
// aside; with backslash_added also that value plus one backslash, as
// qarn2dini.bat sets it). Otherwise asks whether to go on: 1 on Yes, 0 on No.
int check_env_conflict(const char* name, const char* wanted, bool backslash_added = false);

// Finds MicroStation's folder through its install keys, stores it as the
// user's environment value MS and announces the change to the running
// programs. 0 when found; 1 when no install key has a version subkey; the
// registry's code when the version key or its PathName cannot be read.
int set_microstation_env();

// The parameter slots that qarn2dini.bat carries into set lines.
inline constexpr int INI_BATCH_SLOTS[] = {PARAM_RESOURCE_PATH, PARAM_REFDATA_PATH, PARAM_LANGUAGE,
                                          PARAM_EXE_PATH};

// Writes qarn2dini.bat into the bin directory from the parameter table, with
// the MicroStation folder that set_microstation_env finds. 0 when written; 1
// when a value was refused (after its box) or the file could not be written
// whole (nothing shown, no part of a file left).
int write_ini_batch();

// write_ini_batch's work, telling the two failures apart.
enum class IniBatchResult { written, refused, not_written };
IniBatchResult write_ini_batch_file();
