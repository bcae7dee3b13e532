// The special variables as this system shows them.
#pragma once
#include <string>
#include <vector>

#include "perl_embed.h"

// Before compilation: $] as the revision text and 4.036, $! through
// nt_strerror, the ids $< $> $( $) from the identity stubs, and @INC.
void install_special_variables(pTHX_ const std::vector<std::string>& library_dirs);

// After compilation: $$ from the system's process id.
void set_process_id(pTHX);
