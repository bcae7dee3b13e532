// The interpreter services table on this build's Perl 5 core.
#pragma once

struct InterpServices;

const InterpServices* perl_interp_services();
