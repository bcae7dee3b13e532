// Failure injection beneath the library's platform split, for host tests: the
// test executable is linked with the C library's open, close, read, write,
// lseek, ftruncate and rename wrapped (see the test's CMakeLists), and this
// layer makes one chosen call fail, as a full disk or a failing device would.
#pragma once

namespace kftest::faults {

// From now on count the wrapped calls (on descriptors above 2, and every
// open and rename) and make the nth fail with errno EIO (ENOSPC for a
// write); 0 counts without failing.
void arm(int fail_at);
// Stops counting and failing.
void disarm();
// The calls counted since arm, and whether the chosen one was reached.
int counted();
bool fired();

}  // namespace kftest::faults
