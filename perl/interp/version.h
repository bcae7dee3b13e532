// The interpreter's version as scripts and -v see it.
#pragma once
#include <string>

// "perl for NT $$Revision: 4.0.1.8\nPatch level: 36\n"
const std::string& revision_text();
// 4.036, formed from the revision text and the patch level.
double version_number();
// What -v prints; `core_version` names the Perl 5 core this build embeds.
std::string version_banner(const char* core_version);
