// Perl 4 constructs that the Perl 5 core refuses when it compiles a script.
#pragma once
#include "perl_embed.h"

// Hooks the core's compiler so that, in every script compiled afterwards,
//   do NAME(LIST)    calls the subroutine, as &NAME(LIST) does;
//   defined(@array)  tells whether the array has elements;
//   defined(%hash)   tells whether the hash has entries.
// Once per process, before the first script is compiled.
void install_perl4_syntax(pTHX);
