/*
 * Runs one user subroutine on the shared harness stack and turns the result slot and errno into a
 * Result, or a fatal error into its text. Each call rebuilds that stack, so a test must keep its
 * own pointers to argument scalars it wants to look at later. KeyTest supplies the keys: set-up
 * removes the test's tree before creating it, and tear-down closes the handle before removing the
 * tree again.
 */
#include "regtest.h"

#include <cerrno>

#include "port/usersub.h"
#include "testenv.h"

namespace regtest {

Result call(int index, std::vector<PortScalar*> args) {
  auto& stack = harness::stack();
  // Slot 0 stands for what lies below the call and slot 1 receives the result. The 1 passed to
  // usersub is that slot's index, and the same index coming back means that one value was left.
  stack = {harness::scalar("below"), interp().undefined_value()};
  stack.insert(stack.end(), args.begin(), args.end());
  errno = 0;
  EXPECT_EQ(usersub(index, 1, static_cast<int>(args.size())), 1);
  // Copied at once, because the checks that follow may change errno themselves.
  int error = errno;
  PortScalar* result = stack[1];
  EXPECT_TRUE(harness::is_true_value(result) || harness::is_false_value(result));
  if (harness::is_true_value(result)) {
    EXPECT_EQ(error, 0) << "errno is not touched on success";
  }
  return Result{harness::is_true_value(result), error};
}

std::string fatal_text(int index, std::vector<PortScalar*> args) {
  try {
    call(index, std::move(args));
  } catch (const harness::Fatal& fatal) {
    return fatal.what();
  }
  return "";
}

std::string bytes(const char* text, size_t length) { return std::string(text, length); }

std::string value_of(PortScalar* scalar) {
  size_t length = 0;
  const char* bytes = interp().string_value(scalar, &length);
  return std::string(bytes, length);
}

PortScalar* text(const std::string& value) { return harness::scalar(value); }

PortScalar* num(double value) { return harness::number(value); }

void delete_tree(HKEY parent, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  // Index 0 is asked for again after each removal, because the remaining subkeys move down; a
  // rising index would skip some. Subkeys go first since RegDeleteKey refuses a key that still has
  // them.
  for (;;) {
    char name[512];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    delete_tree(key, name);
  }
  RegCloseKey(key);
  RegDeleteKeyA(parent, path.c_str());
}

void KeyTest::SetUp() {
  harness::install();
#ifndef _WIN32
  testenv::set_env("NTLAYER_REGISTRY", testenv::fresh_dir("-registry").c_str());
#endif
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  path_ = std::string("Software\\QarnPortTest\\") + info->test_suite_name() + "." + info->name();
  delete_tree(HKEY_CURRENT_USER, path_);
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                            nullptr),
            ERROR_SUCCESS);
  scratch_dir_ = testenv::fresh_dir("-files");
}

void KeyTest::TearDown() {
  RegCloseKey(key_);
  delete_tree(HKEY_CURRENT_USER, path_);
}

double KeyTest::key_number() const {
  // The cast to an unsigned 32-bit value keeps the number positive: a handle with the low bits
  // 0x80000001 becomes 2147483649, the form kCurrentUser has.
  return static_cast<double>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key_)));
}

HKEY KeyTest::subkey(const std::string& name) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key_, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  return key;
}

}  // namespace regtest
