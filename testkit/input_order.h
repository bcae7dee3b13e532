// Showing that an input had no effect without sitting out a time: after the
// input has been posted, the test waits until the program's thread has handled
// it, and what that handling posted in turn (the WM_CHAR of a key, a command),
// and only then looks.
#pragma once
#include <windows.h>

#include "testkit/uidriver.h"

namespace testkit::ui {

// Waits until the thread of top, a window of the program under test, has
// handled every message posted to it before this call and the messages that
// their handling posted: a marker (the pushed look of one of top's push
// buttons, BM_SETSTATE) is posted twice, the second time once the first has
// been handled, so it stands behind both. The button ends as it was. False
// when top has no push button or the marker was not handled in time (the
// program ended or hangs).
bool wait_posted_input_handled(HWND top, DWORD timeout_ms = kDefaultTimeout);

}  // namespace testkit::ui
