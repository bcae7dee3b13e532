// The directory built-ins (opendir, readdir, telldir, seekdir, rewinddir,
// closedir) on the port's directory streams.
#pragma once

void install_dir_ops();
