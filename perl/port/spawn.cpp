// nt_spawn_list, nt_spawn_cmd and nt_execvp.
#include "spawn.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "command_text.h"
#include "interp_services.h"
#include "nt_runtime.h"
#include "program_search.h"
#include "start_errno.h"

// Builds a null-terminated word vector from scalars or a command string, starts the program
// directly or through the shell, and folds the result into one status. This flag is read before
// the start by mode(), to choose waiting, and after it by status_of(), to interpret the result, so
// it must keep its value in between.
unsigned char in_system = 0;

namespace {

// A block from the interpreter's allocator, released with its holder.
struct Block {
  void* memory;
  explicit Block(size_t size) : memory(interp().allocate(size)) {}
  ~Block() { interp().release(memory); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
};

int mode() { return in_system ? _P_WAIT : _P_NOWAIT; }

// The status of a start: exit code × 256 as a 32-bit value, -256 when nothing
// started; 0 for a child that runs on.
int32_t status_of(intptr_t result, const StartErrno& caller) {
  if (result == -1) return -256;
  caller.succeeded();
  // Without waiting, the result is a process handle, not an exit code.
  if (!in_system) return 0;
  // Shifted as unsigned, so high bits simply drop out: exit code 3 gives 768.
  return static_cast<int32_t>(static_cast<uint32_t>(result) << 8);
}

intptr_t start_in_shell(char* command) {
  const char* shell = std::getenv("COMSPEC");
  if (!shell) shell = "cmd.exe";
  return _spawnl(mode(), shell, shell, "/c", command, nullptr);
}

}  // namespace

int32_t nt_spawn_list(PortScalar* program, PortScalar** words, int32_t count) {
  StartErrno caller;
  if (count <= 0) {
    errno = EINVAL;
    return -256;
  }
  Block vector(sizeof(char*) * (static_cast<size_t>(count) + 1));
  auto** argv = static_cast<const char**>(vector.memory);
  for (int32_t i = 0; i < count; ++i) argv[i] = interp().string_value(words[i], nullptr);
  argv[count] = nullptr;
  const char* name = program ? interp().string_value(program, nullptr) : nullptr;
  if (!name || !*name) name = argv[0];
  return status_of(spawn_searching(mode(), name, argv), caller);
}

int32_t nt_spawn_cmd(char* command) {
  StartErrno caller;
  if (is_blank_command(command)) {
    errno = EINVAL;
    return -256;
  }
  if (!needs_shell(command)) {
    // The words at white space, quotes and all.
    size_t length = std::strlen(command);
    Block copy(length + 1);
    // Words need a blank between them, so three characters hold at most two: 3 / 2 + 2 = 3
    // entries, the closing null included.
    Block vector(sizeof(char*) * (length / 2 + 2));
    auto* text = static_cast<char*>(copy.memory);
    auto** argv = static_cast<const char**>(vector.memory);
    std::memcpy(text, command, length + 1);
    size_t n = 0;
    for (char* p = text; *p;) {
      while (*p && is_command_space(*p)) *p++ = '\0';
      if (!*p) break;
      argv[n++] = p;
      while (*p && !is_command_space(*p)) ++p;
    }
    argv[n] = nullptr;
    intptr_t result = spawn_searching(mode(), argv[0], argv);
    // A failed start falls through to the shell, which gets the command uncut, since only the copy
    // was split into words.
    if (result != -1) return status_of(result, caller);
  }
  return status_of(start_in_shell(command), caller);
}

int nt_execvp(const char* program, const char* const* words) {
  return static_cast<int>(exec_searching(program, words));
}
