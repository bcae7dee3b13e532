// In-place edit (-i with a suffix): each file taken from @ARGV is renamed to
// its backup name, read from there, and written anew under its own name.
#pragma once

void install_inplace_edit();

// After the script: the last file's output closed when the script ended
// before it (a failure undone as for any file); false when a file could not
// be written whole in the run, so that perl ends with a non-zero status.
bool finish_inplace_edit();
