// The C run-time library's pipe, descriptor, stream, process start and wait
// calls, and its file-status, open and delete calls, for the port's own files:
// the system's run time in the Win32 build, the host stand-in's calls of the
// same shapes otherwise. Only port .cpp files include this.
#pragma once
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include "ntlayer/crt.h"
#include "ntlayer/crt_files.h"
#endif
