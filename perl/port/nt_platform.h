// The Windows interface for the port's own files: the system's headers in the
// Win32 build, the host stand-in's declarations of the same subset otherwise.
// Only port .cpp files include this; no port header does, so that the
// interpreter build never meets windows.h.
#pragma once
#ifdef _WIN32
#include <windows.h>
#else
#include "ntlayer/win32.h"
#endif
