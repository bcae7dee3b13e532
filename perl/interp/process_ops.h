// system, backticks and exec on the port's process starts.
#pragma once

void install_process_ops();
