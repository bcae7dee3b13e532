// What the registry's hive calls ask of the token.
#pragma once

namespace ntlayer {

// Whether this process has enabled the privilege of that name.
bool privilege_enabled(const char* name);

}  // namespace ntlayer
