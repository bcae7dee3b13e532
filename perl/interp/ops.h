// The built-ins that this system serves differently, replaced in the core's op
// table before anything is compiled (an op copies its entry when it is made).
#pragma once
#include "perl_embed.h"

// Installs every replacement; the interpreter must exist (its glob hook is
// set too).
void install_op_replacements();

// Puts `pp` in the op table for `op`, keeping the core's entry.
void replace_op(int op, Perl_ppaddr_t pp);

// The core's own entry for an op, for a replacement that hands cases back to it.
Perl_ppaddr_t original_pp(int op);
