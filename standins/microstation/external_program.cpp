// The three calls of the external-program library and its two buffers. One
// session at a time: the channel to MicroStation and, when this library started
// MicroStation, its process.
#include <cstring>
#include <string>
#include <string_view>

#include "channel.h"
#include "host_binding.h"
#include "microstation.h"

char microstation_task_name[MICROSTATION_TASK_NAME_SIZE];
alignas(std::max_align_t) char microstation_input_element[MICROSTATION_INPUT_ELEMENT_SIZE];

namespace {

using microstation_channel::Frame;
using microstation_channel::Handle;
using microstation_channel::Io;
using microstation_channel::Kind;

// open_session fills a local Session and moves it into the global one only on success, so a failed
// initialise leaves no half-open state. A non-null pipe is what the three calls take as being
// attached.
struct Session {
  Handle pipe;
  Handle host;  // MicroStation's process, when known
  bool started_here = false;

  void end() {
    pipe.reset();
    host.reset();
    started_here = false;
  }
};

Session session;

// Io::failed leaves the switch and shares the final return with any value outside the enumeration.
int status_of(Io io) {
  switch (io) {
    case Io::ok:
      return MICROSTATION_OK;
    case Io::timed_out:
      return MICROSTATION_TIMED_OUT;
    case Io::ended:
      return MICROSTATION_ENDED;
    case Io::failed:
      break;
  }
  return MICROSTATION_CHANNEL_FAILED;
}

// Sends one request and waits for its status reply.
int exchange(HANDLE pipe, HANDLE host, Kind request, std::string_view payload, Kind reply,
             DWORD timeout_ms) {
  // The write and the read are each given the full timeout_ms, so one exchange can last up to
  // about twice that.
  Io io = microstation_channel::write_frame(pipe, request, payload, timeout_ms, host);
  if (io != Io::ok) return status_of(io);
  Frame frame;
  io = microstation_channel::read_frame(pipe, frame, timeout_ms, host);
  if (io != Io::ok) return status_of(io);
  int32_t status = 0;
  // A parsed status goes back unchanged, so callers can see numbers outside MicrostationStatus,
  // such as the test fixture's 12 for a missing design file.
  if (!microstation_channel::parse_status(frame, reply, status)) return MICROSTATION_CHANNEL_FAILED;
  return status;
}

// A NUL-terminated text within its buffer, or none.
bool bounded_text(const char* text, size_t size, std::string& out) {
  // The search stops at size, so a buffer filled without a NUL yields false instead of a read past
  // its end.
  const void* end = std::memchr(text, '\0', size);
  if (!end) return false;
  out.assign(text, static_cast<const char*>(end));
  return true;
}

int16_t value_of(const int16_t* p) { return p ? *p : 0; }

void report(int16_t* status, int result) {
  if (status) *status = static_cast<int16_t>(result);
}

int open_session(const char* design_file, const char* first_library, const int16_t options[5]) {
  if (session.pipe) return MICROSTATION_ALREADY_ATTACHED;
  std::string task;
  if (!bounded_text(microstation_task_name, sizeof microstation_task_name, task)) {
    return MICROSTATION_BAD_REQUEST;
  }
  // A null pointer is sent as empty text, so the payload still carries three NULs and each text
  // keeps its position.
  std::string design = design_file ? design_file : "";
  std::string library = first_library ? first_library : "";

  std::string payload;
  // Five options take 10 bytes, then each text adds its length plus one: task "A", design "b.dgn"
  // and no library give 10 + 2 + 6 + 1 = 19 bytes.
  for (int i = 0; i < 5; ++i)
    microstation_channel::put_u16(payload, static_cast<uint16_t>(options[i]));
  for (const std::string* s : {&task, &design, &library}) {
    payload += *s;
    payload.push_back('\0');
  }
  // Tested before anything is started or opened, so an oversized request leaves nothing to undo.
  if (payload.size() > microstation_channel::kMaxPayload) return MICROSTATION_BAD_REQUEST;

  const DWORD timeout = microstation_channel::answer_timeout_ms();
  // Connecting and the initialise exchange draw on one deadline: with 60 seconds allowed, 45 spent
  // connecting leave a time-out of 15 for the exchange.
  const ULONGLONG deadline = GetTickCount64() + timeout;
  Session s;
  std::string channel;
  if (auto host = microstation_channel::host_from_environment()) {
    channel = host->channel;
    // SYNCHRONIZE is enough because this process is only waited on. If it can't be opened, host
    // stays null and the session goes on without noticing the process end.
    if (host->process_id) s.host = Handle(OpenProcess(SYNCHRONIZE, FALSE, host->process_id));
  } else {
    auto path = microstation_channel::find_ustation();
    if (!path) return MICROSTATION_NOT_FOUND;
    channel = microstation_channel::new_channel_name();
    s.host = microstation_channel::start_ustation(*path, task, design, channel);
    if (!s.host) return MICROSTATION_START_FAILED;
    s.started_here = true;
  }

  int result = microstation_channel::connect_channel(channel, deadline, s.host.get(), s.pipe);
  if (result == MICROSTATION_OK) {
    ULONGLONG now = GetTickCount64();
    // Both values are unsigned, so subtracting after the deadline would wrap to a huge wait; 0 is
    // used instead.
    DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    result = exchange(s.pipe.get(), s.host.get(), Kind::initialize, payload, Kind::initialize_reply,
                      left);
  }
  if (result != MICROSTATION_OK) {
    // A MicroStation that this library started and then gave up on is not left behind.
    if (s.started_here) TerminateProcess(s.host.get(), 1);
    return result;
  }
  // The move hands over both handles. On the earlier returns, the destructor of s closes whatever
  // had been opened.
  session = std::move(s);
  return MICROSTATION_OK;
}

}  // namespace

int microstation_initialize(int16_t* reserved, const char* design_file, int16_t* option_a,
                            const char* first_library, int16_t* option_b, int16_t* option_c,
                            int16_t* status, int16_t* option_d) {
  // This is the order on the wire: reserved comes first, and status, though it stands between
  // option_c and option_d in the parameter list, is not sent.
  const int16_t options[5] = {value_of(reserved), value_of(option_a), value_of(option_b),
                              value_of(option_c), value_of(option_d)};
  int result = open_session(design_file, first_library, options);
  report(status, result);
  return result;
}

int microstation_queue_element(int16_t* status, const void* element) {
  int result = MICROSTATION_NOT_ATTACHED;
  if (session.pipe && !element) {
    result = MICROSTATION_BAD_REQUEST;
  } else if (session.pipe) {
    const char* bytes = static_cast<const char*>(element);
    int16_t words = 0;
    // Copying the count works at any alignment of element, which must have at least these two
    // bytes readable.
    std::memcpy(&words, bytes, sizeof words);
    // words x 2 + 2 bytes from the words field on, never beyond an element buffer.
    long size = static_cast<long>(words) * 2 + 2;
    // A count of 255 gives 512 bytes and just fits; 256 gives 514 and is refused; 0 sends the
    // count alone.
    if (words < 0 || size > static_cast<long>(MICROSTATION_INPUT_ELEMENT_SIZE)) {
      result = MICROSTATION_BAD_REQUEST;
    } else {
      result = exchange(session.pipe.get(), session.host.get(), Kind::queue_element,
                        std::string_view(bytes, static_cast<size_t>(size)), Kind::queue_reply,
                        microstation_channel::answer_timeout_ms());
      // Only an ended peer drops the session here. After a time-out or channel failure it stays
      // attached, and initialise is refused until terminate is called.
      if (result == MICROSTATION_ENDED) session.end();
    }
  }
  report(status, result);
  return result;
}

int microstation_terminate(int16_t* option) {
  if (!session.pipe) return MICROSTATION_NOT_ATTACHED;
  std::string payload;
  microstation_channel::put_u16(payload, static_cast<uint16_t>(value_of(option)));
  const DWORD timeout = microstation_channel::answer_timeout_ms();
  // A failed exchange doesn't return early, because the handles and a process started here must
  // still be dealt with.
  int result = exchange(session.pipe.get(), session.host.get(), Kind::terminate, payload,
                        Kind::terminate_reply, timeout);
  // Closed before the wait below, so that a MicroStation still reading the pipe can see the close
  // and finish.
  session.pipe.reset();
  if (session.host && session.started_here) {
    if (WaitForSingleObject(session.host.get(), timeout) != WAIT_OBJECT_0) {
      TerminateProcess(session.host.get(), 1);
      // An earlier error is kept; the time-out is reported only when the exchange itself had
      // succeeded.
      if (result == MICROSTATION_OK) result = MICROSTATION_TIMED_OUT;
    }
  }
  session.end();
  return result;
}
