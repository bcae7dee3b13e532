// MicroStation's external-program interface, as far as our programs use it: the
// task name and input element buffers, and the three calls that attach to
// MicroStation, queue an input element and end the session. Every call blocks
// until MicroStation has answered and returns 0 on success, else a status number.
//
// How a session is bound: when the program was not itself started by
// MicroStation (neither MSGKEY nor TCBKEY is in its environment), initialise
// starts ustation.exe, found first in the current directory and then along the
// directories of MS_EXE, as a detached process with the command line
// "<path> -microcsl <task name> <design file>", and waits until it reports the
// design file open. When the program was started by MicroStation, initialise
// attaches to the MicroStation named by those variables instead.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t MICROSTATION_TASK_NAME_SIZE = 512;
inline constexpr std::size_t MICROSTATION_INPUT_ELEMENT_SIZE = 512;

// The external program's task name, stored before the first call.
extern char microstation_task_name[MICROSTATION_TASK_NAME_SIZE];
// The element that microstation_queue_element sends. Its first 16-bit word
// holds the number of words that follow it; words x 2 + 2 bytes are sent.
alignas(std::max_align_t) extern char microstation_input_element[MICROSTATION_INPUT_ELEMENT_SIZE];

// Statuses of the library itself. Any other non-zero status is MicroStation's own
// answer (for example that it could not open the design file).
enum MicrostationStatus : int {
  MICROSTATION_OK = 0,
  MICROSTATION_NOT_FOUND = 1,         // no ustation.exe in the current directory or along MS_EXE
  MICROSTATION_START_FAILED = 2,      // ustation.exe was found but could not be started
  MICROSTATION_ENDED = 3,             // MicroStation ended or left the channel without answering
  MICROSTATION_TIMED_OUT = 4,         // no answer within the time-out
  MICROSTATION_CHANNEL_FAILED = 5,    // the message channel could not be used
  MICROSTATION_BAD_REQUEST = 6,       // a name or element that does not fit its buffer
  MICROSTATION_NOT_ATTACHED = 7,      // a queue or terminate call without a session
  MICROSTATION_ALREADY_ATTACHED = 8,  // initialise while a session is open
};

// Environment variables of the binding.
inline constexpr const char* MICROSTATION_MSGKEY = "MSGKEY";  // the channel's name
inline constexpr const char* MICROSTATION_TCBKEY = "TCBKEY";  // process id at the other end
inline constexpr const char* MICROSTATION_EXE_PATH = "MS_EXE";
// Seconds to wait for each answer of MicroStation (60 when unset).
inline constexpr const char* MICROSTATION_TIMEOUT = "MS_TASK_TIMEOUT";

// Starts (or attaches to) MicroStation with the design file open. The 16-bit
// options are passed on to MicroStation as they are; *status receives the result.
int microstation_initialize(int16_t* reserved, const char* design_file, int16_t* option_a,
                            const char* first_library, int16_t* option_b, int16_t* option_c,
                            int16_t* status, int16_t* option_d);

// Queues the element (normally microstation_input_element) as MicroStation input.
int microstation_queue_element(int16_t* status, const void* element);

// Ends the session: MicroStation is asked to end and, when this library started
// it, waited for; the channel is released.
int microstation_terminate(int16_t* option);
