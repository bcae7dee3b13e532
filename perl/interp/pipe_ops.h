// The pipe forms of open, the close of a pipe handle and the glob operator,
// on the port's mypopen and mypclose.
#pragma once
#include "perl_embed.h"

void install_pipe_ops(pTHX);
