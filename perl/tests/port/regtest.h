// Calling the user subroutines as the interpreter does, on keys of a test's
// own: HKEY_CURRENT_USER\Software\QarnPortTest\<test> (under Windows the
// machine's registry; on the host a fresh stand-in registry).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "platform.h"

namespace regtest {

constexpr double kClassesRoot = 2147483648.0, kCurrentUser = 2147483649.0, kLocalMachine = 2147483650.0,
                 kUsers = 2147483651.0;

// The result of one call: whether it was the shared true value, and errno
// after it.
struct Result {
  bool ok;
  int error;
};

// Calls user subroutine `index` with these argument scalars (the caller's own).
Result call(int index, std::vector<PortScalar*> args);
// The text of the fatal error a call ends in, or "" when it returned.
std::string fatal_text(int index, std::vector<PortScalar*> args);

// Byte strings from text with embedded zero bytes.
std::string bytes(const char* text, size_t length);

// A scalar's whole string value, zero bytes included.
std::string value_of(PortScalar* scalar);

PortScalar* text(const std::string& value);  // a scalar holding a string (no numeric value)
PortScalar* num(double value);               // a scalar holding a number

// A test with a key of its own, created empty before and removed after.
class KeyTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The test's key path below HKEY_CURRENT_USER, and an open handle to it.
  std::string path_;
  HKEY key_ = nullptr;
  double key_number() const;
  // A subkey (created), as an open handle.
  HKEY subkey(const std::string& name);
  std::string scratch_dir_;  // a fresh directory for files
};

// Removes a key with all its subkeys.
void delete_tree(HKEY parent, const std::string& path);

}  // namespace regtest
