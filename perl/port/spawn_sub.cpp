// us_Spawn: the user subroutine Spawn, a start without waiting, optionally
// with other standard descriptors for the child.
#include <cerrno>
#include <cstring>

#include "cmdline.h"
#include "descriptors.h"
#include "interp_services.h"
#include "nt_runtime.h"
#include "program_search.h"
#include "spawn.h"
#include "start_errno.h"

namespace {

const char* const kStandardNames[] = {"stdin", "stdout", "stderr"};

// The descriptor that a handle argument names: a number (truncated; one that
// no descriptor can have becomes -1, which fails the swap), or an open
// filehandle's stream. False when the name is no open filehandle.
bool descriptor_of(PortScalar* handle, int* fd) {
  const InterpServices& in = interp();
  if (in.has_numeric_value(handle)) {
    double value = in.numeric_value(handle);
    *fd = value > -1 && value < 2147483648.0 ? static_cast<int>(value) : -1;
    return true;
  }
  PortStream* stream = in.filehandle_stream(in.string_value(handle, nullptr));
  *fd = stream ? in.stream_descriptor(stream) : -1;
  return stream != nullptr;
}

// The word block of a split, released with its holder.
struct Words {
  argv_block block = nullptr;
  int count = 0;
  explicit Words(PortScalar* command) {
    size_t length = 0;
    const char* text = interp().string_value(command, &length);
    auto* copy = static_cast<char*>(interp().allocate(length + 1));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    count = split_cmdline(copy, &block, 0);
    interp().release(copy);
  }
  ~Words() { interp().release(block); }
  Words(const Words&) = delete;
  Words& operator=(const Words&) = delete;
};

// The start itself, with descriptors 0, 1 and 2 swapped around it when
// `descriptors` is given. -1 with errno when nothing could start.
intptr_t start(const Words& words, const int* descriptors) {
  if (words.count == 0) {
    errno = EINVAL;
    return -1;
  }
  if (!descriptors) return spawn_searching(_P_NOWAIT, words.block[0], words.block);
  StandardSwap in(0, true), out(1, true), err(2, true);
  StandardSwap* swaps[] = {&in, &out, &err};
  for (int i = 0; i < 3; ++i) {
    // A standard descriptor given for another one means it as it was before
    // the swaps began (1, 0, 2 exchanges input and output), not as an earlier
    // swap has just made it.
    int source = descriptors[i];
    if (source >= 0 && source < 3 && source != i) source = swaps[source]->original();
    if (!swaps[i]->replace_with(source)) {
      for (StandardSwap* s : swaps) s->restore();
      port_fatal("internal (&Spawn: error swapping %s\n", kStandardNames[i]);
    }
  }
  intptr_t child = spawn_searching(_P_NOWAIT, words.block[0], words.block);
  int start_error = errno;
  bool restored[3];
  for (int i = 0; i < 3; ++i) restored[i] = swaps[i]->restore();
  for (int i = 0; i < 3; ++i) {
    if (!restored[i]) port_fatal("internal (&Spawn: error unswapping %s\n", kStandardNames[i]);
  }
  errno = start_error;
  return child;
}

}  // namespace

void us_Spawn(int count, PortScalar** slots) {
  if (count != 2 && count != 5) port_fatal("usage: &Spawn ($cmd, $pid [,inhandle, outhandle, errhandle])\n");
  const InterpServices& in = interp();
  // $pid is written before anything starts: a read-only one ends the script
  // here, not with a child left running behind it.
  in.set_number(slots[2], -1);
  StartErrno caller;
  int descriptors[3];
  bool known_handles = true;
  if (count == 5) {
    for (int i = 0; i < 3; ++i) known_handles = descriptor_of(slots[3 + i], &descriptors[i]) && known_handles;
  }
  Words words(slots[1]);
  intptr_t child = -1;
  if (known_handles) {
    child = start(words, count == 5 ? descriptors : nullptr);
  } else {
    errno = EBADF;  // a handle that is no open filehandle: nothing starts
  }
  int start_error = errno;
  in.set_number(slots[2], static_cast<double>(child));
  slots[0] = child >= 0 ? in.true_value() : in.false_value();
  if (child < 0) {
    errno = start_error;
  } else {
    caller.succeeded();
  }
}
