// mypopen and mypclose over the run time's anonymous pipes: the child's end is
// made the standard descriptor that the child inherits for the length of the
// start, and only that end is inheritable. Neither end is ever that standard
// descriptor itself (free after close(STDIN), say), which could then be
// neither made inheritable nor kept by the parent.
#include "pipes.h"

#include <cerrno>
#include <cstdlib>

#include "cmdline.h"
#include "command_text.h"
#include "descriptors.h"
#include "interp_services.h"
#include "nt_runtime.h"
#include "program_search.h"
#include "start_errno.h"

namespace {

constexpr unsigned int kPipeBuffer = 1024;

pipe_slot pipe_table[PIPE_TABLE_SIZE];
bool table_ready = false;

pipe_slot* free_slot() {
  if (!table_ready) {
    for (pipe_slot& slot : pipe_table) slot = pipe_slot{0, -1, nullptr};
    table_ready = true;
  }
  for (pipe_slot& slot : pipe_table) {
    if (!slot.in_use) return &slot;
  }
  return nullptr;
}

// The program itself when the command needs no shell and it can be started
// directly; otherwise cmd.exe with "/c" and the whole command.
intptr_t start_child(char* command) {
  if (!needs_shell(command)) {
    argv_block words = nullptr;
    if (split_cmdline(command, &words, 0) > 0) {
      intptr_t child = spawn_searching(_P_NOWAIT, words[0], words);
      interp().release(words);
      if (child != -1) return child;
    }
  }
  const char* shell_words[] = {"/c", command, nullptr};
  return spawn_searching(_P_NOWAIT, "cmd.exe", shell_words);
}

// A pipe whose ends are both other than `standard`: while the run time hands
// out that descriptor (it is not open), the pipes that take it or one below it
// are held, then closed.
bool pipe_off_standard(int ends[2], int standard, int translation) {
  int held[6];
  int count = 0;
  bool made = false;
  while (count < 6) {
    if (_pipe(ends, kPipeBuffer, translation | _O_NOINHERIT) != 0) break;
    if (ends[0] != standard && ends[1] != standard) {
      made = true;
      break;
    }
    held[count++] = ends[0];
    held[count++] = ends[1];
  }
  for (int i = 0; i < count; ++i) Descriptor(held[i]).close();
  return made;
}

FILE* fail(int code) {
  errno = code;
  return nullptr;
}

}  // namespace

FILE* mypopen(char* command, const char* mode) {
  StartErrno caller;
  // A command without a word names no program: nothing is started.
  if (is_blank_command(command)) return fail(EINVAL);
  pipe_slot* slot = free_slot();
  if (!slot) return fail(EMFILE);
  const bool reading = mode[0] == 'r';
  const int translation = mode[0] && mode[1] == 'b' ? _O_BINARY : _O_TEXT;

  const int standard_fd = reading ? 1 : 0;
  int ends[2];
  if (!pipe_off_standard(ends, standard_fd, translation)) return nullptr;
  Descriptor parent_end(reading ? ends[0] : ends[1]);
  Descriptor child_end(reading ? ends[1] : ends[0]);

  intptr_t child = -1;
  {
    StandardSwap standard(standard_fd, true);
    if (!standard.saved() || !standard.replace_with(child_end.get())) return nullptr;
    child = start_child(command);
    int start_error = errno;
    child_end.close();
    if (!standard.restore()) return nullptr;
    if (child == -1) return fail(start_error);
  }
  FILE* stream = _fdopen(parent_end.get(), mode);
  if (!stream) return nullptr;
  parent_end.release();
  if (!reading) setvbuf(stream, nullptr, _IONBF, 0);
  *slot = pipe_slot{1, child, stream};
  caller.succeeded();
  return stream;
}

int32_t mypclose(FILE* stream) {
  pipe_slot* slot = nullptr;
  for (pipe_slot& s : pipe_table) {
    if (s.in_use && s.stream == stream) slot = &s;
  }
  if (!slot) {
    std::fputs("Invalid file pointer passed to mypclose!\n", stderr);
    std::abort();
  }
  // Closed first, so that a child reading to the end of its input sees the end.
  std::fclose(stream);
  int status = 0;
  int32_t result = 0;
  if (_cwait(&status, slot->process, _WAIT_CHILD) == -1) {
    if (errno == ECHILD)
      std::fprintf(stderr, "mypclose: nosuch child as pid %llx\n", static_cast<unsigned long long>(slot->process));
    result = -1;
  } else {
    result = status;
  }
  *slot = pipe_slot{0, -1, nullptr};
  return result;
}
