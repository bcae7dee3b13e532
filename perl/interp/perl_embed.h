// The interpreter core's own headers, for the files of the interpreter build
// that work with its internals. Nothing here may meet windows.h: the port
// layer is reached only through port/*.h, which do not include it.
#pragma once
#include <cerrno>
#include <cstring>
#include <exception>

#define PERL_NO_GET_CONTEXT
#include <EXTERN.h>
#include <perl.h>
#include <XSUB.h>
