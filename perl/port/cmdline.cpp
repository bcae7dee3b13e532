// split_cmdline and the word list it builds.
//
// The rules (Windows hands a program its command line as one text): words are
// separated by blanks and tabs outside quotes; a ' or " opens a quoted stretch
// that the same character closes, and quotes stay in the word; there is no
// escape character. Newlines arrive as the two characters \ and n.
#include <cstring>

#include "interp_services.h"
#include "word_list.h"

namespace {

arg_word* head = nullptr;
arg_word* tail = nullptr;

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void release_word(arg_word* word) {
  if (word->flags & ARG_WORD_OWNS_TEXT) interp().release(word->text);
  interp().release(word);
}

// A copy of the text with each newline written as backslash and n.
char* with_newlines_escaped(const char* text, size_t length) {
  size_t newlines = 0;
  for (size_t i = 0; i < length; ++i) newlines += text[i] == '\n';
  char* copy = static_cast<char*>(interp().allocate(length + newlines + 1));
  char* out = copy;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\n') {
      *out++ = '\\';
      *out++ = 'n';
    } else {
      *out++ = text[i];
    }
  }
  *out = '\0';
  return copy;
}

// Scans the words of `text` onto the list.
void scan_words(char* text, bool strip_quotes) {
  char* p = text;
  for (;;) {
    while (is_white(*p)) ++p;
    if (!*p) return;
    char* start = p;
    char quote = 0;
    int wildcards = 0;
    for (; *p; ++p) {
      char c = *p;
      if (quote) {
        if (c == quote) {
          quote = 0;
        } else if ((c == '*' || c == '?') && quote == '"') {
          ++wildcards;
        }
      } else if (c == ' ' || c == '\t') {
        break;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '*' || c == '?') {
        ++wildcards;
      }
    }
    size_t length = static_cast<size_t>(p - start);
    if (length > INT32_MAX) port_fatal("Command line word too long\n");
    if (strip_quotes && length >= 2 && (start[0] == '"' || start[0] == '\'') &&
        start[length - 1] == start[0]) {
      ++start;
      length -= 2;
    }
    append_arg_word(new_arg_word(start, static_cast<int32_t>(length),
                                 wildcards > 0 ? ARG_WORD_WILDCARD : 0));
  }
}

argv_block build_block(int* count) {
  size_t n = 0, bytes = 0;
  for (arg_word* w = head; w; w = w->next) {
    ++n;
    bytes += static_cast<size_t>(w->length) + 1;
  }
  *count = static_cast<int>(n);
  if (n == 0) return nullptr;
  size_t size = (n + 1) * sizeof(char*) + bytes;
  auto block = static_cast<argv_block>(interp().allocate(size));
  std::memset(block, 0, size);
  char* out = reinterpret_cast<char*>(block + n + 1);
  size_t i = 0;
  for (arg_word* w = head; w; w = w->next) {
    block[i++] = out;
    std::memcpy(out, w->text, static_cast<size_t>(w->length));
    out += w->length + 1;
  }
  return block;
}

}  // namespace

arg_word* word_list_head() { return head; }

arg_word* new_arg_word(char* text, int32_t length, uint32_t flags) {
  auto* word = static_cast<arg_word*>(interp().allocate(sizeof(arg_word)));
  *word = arg_word{nullptr, nullptr, text, length, flags};
  return word;
}

void chain_arg_word(arg_word** first, arg_word** last, arg_word* word) {
  word->prev = *last;
  word->next = nullptr;
  if (*last) {
    (*last)->next = word;
  } else {
    *first = word;
  }
  *last = word;
}

void append_arg_word(arg_word* word) { chain_arg_word(&head, &tail, word); }

void replace_arg_word(arg_word* old, arg_word* first, arg_word* last) {
  first->prev = old->prev;
  last->next = old->next;
  if (old->prev) {
    old->prev->next = first;
  } else {
    head = first;
  }
  if (old->next) {
    old->next->prev = last;
  } else {
    tail = last;
  }
  release_word(old);
}

void release_word_list() {
  for (arg_word* w = head; w;) {
    arg_word* next = w->next;
    release_word(w);
    w = next;
  }
  head = tail = nullptr;
}

int split_cmdline(char* text, argv_block* block, int expand) {
  *block = nullptr;
  if (!text || !*text) return 0;
  size_t length = std::strlen(text);
  while (length > 0 && is_white(text[length - 1])) text[--length] = '\0';

  char* copy = std::memchr(text, '\n', length) ? with_newlines_escaped(text, length) : nullptr;
  release_word_list();  // nothing is left over from an earlier split that ended in a fatal error
  scan_words(copy ? copy : text, expand != 0);
  if (expand) {
    for (arg_word* w = head; w;) {
      arg_word* next = w->next;
      if (w->flags & ARG_WORD_WILDCARD) expand_wildcard(w);
      w = next;
    }
  }
  int count = 0;
  *block = build_block(&count);
  release_word_list();
  if (copy) interp().release(copy);
  return count;
}
