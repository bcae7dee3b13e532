// What the I/O layers of our own (pipe streams, socket markers) share: a
// stream made of one such layer, finding it again, and no position.
#pragma once
#include "perl_embed.h"

#include <perliol.h>

// A new stream with one layer of `funcs`, marked open; null when none could
// be made.
PerlIO* push_own_layer(pTHX_ PerlIO_funcs* funcs, bool writing);

// The stream's layer of `funcs`, or null.
PerlIOl* find_own_layer(PerlIO* stream, const PerlIO_funcs* funcs);

// seek and tell of a layer without a position: ESPIPE.
IV unseekable_seek(pTHX_ PerlIO* stream, Off_t offset, int whence);
Off_t unseekable_tell(pTHX_ PerlIO* stream);
