// login_name and node_name: set once per process by whichever reader asks
// first, to an allocated copy of the system's answer or to "<Unknown>".
#pragma once
#include <cstddef>

// The logon name, asked with a buffer of that size when it is not known yet.
const char* shared_login_name(size_t buffer_size);
const char* shared_node_name();
