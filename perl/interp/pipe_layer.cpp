// An I/O layer of our own over a pipe's run-time stream. Reads and writes go
// through the stream (so the run time's text mode applies), and closing the
// layer is mypclose.
#include "pipe_layer.h"

#include "own_layer.h"
#include "port/pipes.h"

namespace {

struct PipeLayer {
  struct _PerlIO base;
  FILE* stream;
};

PipeLayer* layer_of(PerlIO* f) { return PerlIOSelf(f, PipeLayer); }

// mypclose's result for the layer closed last (close_pipe_stream reads it).
constexpr int kNotClosed = -2;
int last_close_result = kNotClosed;

int close_layer(PerlIO* f) {
  FILE* stream = layer_of(f)->stream;
  layer_of(f)->stream = nullptr;
  PerlIOBase(f)->flags &= ~(PERLIO_F_CANREAD | PERLIO_F_CANWRITE | PERLIO_F_OPEN);
  if (!stream) {
    errno = EBADF;
    return -1;
  }
  PerlIOUnix_refcnt_dec(fileno(stream));
  last_close_result = mypclose(stream);
  return last_close_result;
}

IV pipe_pushed(pTHX_ PerlIO* f, const char* mode, SV* arg, PerlIO_funcs* tab) {
  layer_of(f)->stream = nullptr;
  return PerlIOBase_pushed(aTHX_ f, mode, arg, tab);
}

// A layer taken off without a close still closes its pipe.
IV pipe_popped(pTHX_ PerlIO* f) {
  if (layer_of(f)->stream) close_layer(f);
  return 0;
}

IV pipe_fileno(pTHX_ PerlIO* f) {
  FILE* stream = layer_of(f)->stream;
  return stream ? fileno(stream) : -1;
}

SSize_t pipe_read(pTHX_ PerlIO* f, void* buffer, Size_t count) {
  FILE* stream = layer_of(f)->stream;
  if (!stream || !(PerlIOBase(f)->flags & PERLIO_F_CANREAD)) {
    errno = EBADF;
    return -1;
  }
  size_t got = fread(buffer, 1, count, stream);
  if (got < count) {
    if (ferror(stream)) {
      PerlIOBase(f)->flags |= PERLIO_F_ERROR;
      if (got == 0) return -1;
    } else {
      PerlIOBase(f)->flags |= PERLIO_F_EOF;
    }
  }
  return static_cast<SSize_t>(got);
}

SSize_t pipe_write(pTHX_ PerlIO* f, const void* buffer, Size_t count) {
  FILE* stream = layer_of(f)->stream;
  if (!stream || !(PerlIOBase(f)->flags & PERLIO_F_CANWRITE)) {
    errno = EBADF;
    return -1;
  }
  size_t put = fwrite(buffer, 1, count, stream);
  if (put < count) {
    PerlIOBase(f)->flags |= PERLIO_F_ERROR;
    if (put == 0) return -1;
  }
  return static_cast<SSize_t>(put);
}

IV pipe_close(pTHX_ PerlIO* f) { return close_layer(f) == -1 ? -1 : 0; }

// Only a writing stream has anything to flush: flushing one that reads would
// throw away what the run time has read ahead.
IV pipe_flush(pTHX_ PerlIO* f) {
  FILE* stream = layer_of(f)->stream;
  if (!stream || !(PerlIOBase(f)->flags & PERLIO_F_CANWRITE)) return 0;
  return fflush(stream) == 0 ? 0 : -1;
}

IV pipe_eof(pTHX_ PerlIO* f) {
  FILE* stream = layer_of(f)->stream;
  return !stream || feof(stream);
}

IV pipe_error(pTHX_ PerlIO* f) {
  FILE* stream = layer_of(f)->stream;
  return !stream || ferror(stream) || (PerlIOBase(f)->flags & PERLIO_F_ERROR);
}

void pipe_clearerr(pTHX_ PerlIO* f) {
  if (FILE* stream = layer_of(f)->stream) clearerr(stream);
  PerlIOBase_clearerr(aTHX_ f);
}

PerlIO_funcs pipe_funcs = {
    sizeof(PerlIO_funcs),
    "ntpipe",
    sizeof(PipeLayer),
    PERLIO_K_BUFFERED | PERLIO_K_RAW,
    pipe_pushed,
    pipe_popped,
    nullptr,             // Open: made only by pipe_handle_stream
    PerlIOBase_binmode,  // kept by binmode (:raw)
    nullptr,             // Getarg
    pipe_fileno,
    nullptr,  // Dup: a pipe has one owner
    pipe_read,
    PerlIOBase_unread,
    pipe_write,
    unseekable_seek,
    unseekable_tell,
    pipe_close,
    pipe_flush,
    nullptr,  // Fill
    pipe_eof,
    pipe_error,
    pipe_clearerr,
    nullptr,  // Setlinebuf
    nullptr,  // Get_base
    nullptr,  // Get_bufsiz
    nullptr,  // Get_ptr
    nullptr,  // Get_cnt
    nullptr,  // Set_ptrcnt
};

}  // namespace

PerlIO* pipe_handle_stream(pTHX_ FILE* stream, bool writing) {
  PerlIO* f = push_own_layer(aTHX_ &pipe_funcs, writing);
  if (!f) {
    mypclose(stream);
    return nullptr;
  }
  layer_of(f)->stream = stream;
  // The core counts the users of each descriptor, and its own pipe close asks
  // for the count of ours.
  PerlIOUnix_refcnt_inc(fileno(stream));
  return f;
}

bool is_pipe_stream(PerlIO* f) { return find_own_layer(f, &pipe_funcs) != nullptr; }

int close_pipe_stream(pTHX_ PerlIO* f) {
  last_close_result = kNotClosed;
  PerlIO_close(f);
  int result = last_close_result == kNotClosed ? -1 : last_close_result;
  last_close_result = kNotClosed;
  return result;
}
