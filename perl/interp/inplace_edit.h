// In-place edit (-i with a suffix): each file taken from @ARGV is renamed to
// its backup name, read from there, and written anew under its own name.
#pragma once

void install_inplace_edit();
