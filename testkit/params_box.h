// The box of a parameter file that cannot be written, the same in every front
// end, checked the same way for each of them.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

namespace testkit {

// Waits for the box "Error writing to the file ntparam.dat" with caption "Data
// file problem" and the information icon, and answers it with OK.
::testing::AssertionResult answer_params_write_box(DWORD pid);

}  // namespace testkit
