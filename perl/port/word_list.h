// The word list of the split in progress, shared by split_cmdline and
// expand_wildcard. One split at a time: the head and tail are process-wide.
#pragma once
#include "cmdline.h"

arg_word* word_list_head();
// A new node (not yet in the list) from the interpreter's allocator.
arg_word* new_arg_word(char* text, int32_t length, uint32_t flags);
void append_arg_word(arg_word* word);
// Appends a node to the chain first..last (either list or a chain being built).
void chain_arg_word(arg_word** first, arg_word** last, arg_word* word);
// Puts the chain first..last (linked by next) where `old` stands; frees `old`.
void replace_arg_word(arg_word* old, arg_word* first, arg_word* last);
void release_word_list();
