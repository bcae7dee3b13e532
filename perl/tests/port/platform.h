// The Windows interface for the tests: the system's, or the host stand-in's.
#pragma once
#ifdef _WIN32
#include <windows.h>
#else
#include "ntlayer/win32.h"
#endif
