// The front ends' refusal of a typed text longer than its 255-character slot,
// checked the same way for each of them.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string_view>

namespace testkit {

// Presses the dialog's OK and answers the box that follows: caption "Problem
// with data entry", "The <field_name> is longer than 255 characters.  Please
// enter it again.", an error icon. Succeeds once the box is gone, the dialog
// takes input again and the field still holds the text it held before OK.
::testing::AssertionResult ok_refuses_long_field(DWORD pid, HWND dialog, int field_id,
                                                 std::string_view field_name);

}  // namespace testkit
