// spoolsend's message boxes, all titled "spoolsend" and without an owner.
// Each returns 0, the status of the run that it ends.
#pragma once

// The usage box of the help switch (information, not system-modal).
int show_usage();
// The stop box of a command line that cannot be used (system-modal).
int show_error(const char* text);
// The system's text for the last error code, in the user's default language
// (system-modal information box).
int report_system_error();
