// Message boxes of the front ends: texts and captions loaded by number from
// the program's own string table into 256-character buffers, shown task-modal
// with no owner window.
#pragma once
#include <windows.h>

#include <array>

#include "common/message_ids.h"

// The kinds of box and their styles.
inline constexpr UINT BOX_FAILURE = MB_TASKMODAL | MB_ICONERROR;       // an action ends
inline constexpr UINT BOX_SETUP = MB_TASKMODAL | MB_ICONINFORMATION;   // parameter file, product root
inline constexpr UINT BOX_QUESTION = MB_TASKMODAL | MB_YESNO;          // "Do you wish to continue?"
inline constexpr UINT BOX_NOTICE = MB_TASKMODAL | MB_OK;               // help file, plain notices

inline constexpr std::size_t MESSAGE_SIZE = 256;

// A program's (or a common function's) own text and caption buffers.
struct MessageBuffers {
  std::array<char, MESSAGE_SIZE> text{};
  std::array<char, MESSAGE_SIZE> caption{};
};

// Loads a message of this program's table (empty when it has none).
void load_message(unsigned id, std::array<char, MESSAGE_SIZE>& out);

// Shows message text_id with caption caption_id; gives MessageBox's answer.
int show_message(MessageBuffers& boxes, unsigned text_id, unsigned caption_id, UINT style);
// Shows a text built by the caller with caption caption_id.
int show_text(MessageBuffers& boxes, const char* text, unsigned caption_id, UINT style);
