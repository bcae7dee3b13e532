// Command-line words: the quote-aware split of a command line into one
// allocation of argument pointers followed by the words, with wildcard words
// replaced by the names they match.
#pragma once
#include <cstdint>

// n+1 word pointers, the last one null, followed by the n NUL-terminated words;
// one allocation from the interpreter's allocator, released whole.
using argv_block = char**;

// One node of the word list that a split builds.
struct arg_word {
  arg_word* next;
  arg_word* prev;
  char* text;      // the word's first character; not NUL-terminated unless owned
  int32_t length;  // in characters
  uint32_t flags;  // ARG_WORD_*
};
constexpr uint32_t ARG_WORD_WILDCARD = 1u << 0;   // holds * or ? outside single quotes
constexpr uint32_t ARG_WORD_OWNS_TEXT = 1u << 1;  // text is an allocated copy

// Splits `text` (writable: its trailing white space is cut in place) into
// words. expand 1 strips enclosing quotes and expands wildcard words; 0 does
// neither. Returns the word count; *block gets the words, or null for none.
int split_cmdline(char* text, argv_block* block, int expand);

// Replaces one wildcard node of the list being split by one node per matching
// directory entry; with no match the node stays as it is.
void expand_wildcard(arg_word* word);

// The interpreter's first step: the argument words from the process's command
// line (split with expansion), and the run time's time-zone set-up.
void nt_setargv(int* argc, char*** argv);
