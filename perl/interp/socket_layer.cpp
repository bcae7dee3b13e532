// An I/O layer of our own that holds a socket marker.
#include "socket_layer.h"

#include "boundary.h"
#include "own_layer.h"
#include "port/nt_socket.h"

namespace {

// Gives a socket a pair of PerlIO streams that move no data, each owning one heap marker that
// carries the socket number. make_socket_handle builds the pair through marker_stream,
// socket_handle_number reads the number back from the input slot, and close_socket_handle frees
// both markers before it shuts the socket. Closing a stream never touches the socket, so the
// socket needs its own nt_closesocket.
struct SocketLayer {
  // Must stay first: PerlIO and marker_of cast the layer's address straight to this struct.
  struct _PerlIO base;
  sock_marker* marker;
};

SocketLayer* layer_of(PerlIO* f) { return PerlIOSelf(f, SocketLayer); }

// The field is cleared before the free, so a pop that follows a close finds null and does not free
// twice.
void release_marker(PerlIO* f) {
  sock_marker* marker = layer_of(f)->marker;
  layer_of(f)->marker = nullptr;
  safefree(marker);
}

IV socket_pushed(pTHX_ PerlIO* f, const char* mode, SV* arg, PerlIO_funcs* tab) {
  layer_of(f)->marker = nullptr;
  return PerlIOBase_pushed(aTHX_ f, mode, arg, tab);
}

IV socket_popped(pTHX_ PerlIO* f) {
  release_marker(f);
  return 0;
}

IV socket_close(pTHX_ PerlIO* f) {
  release_marker(f);
  PerlIOBase(f)->flags &= ~(PERLIO_F_CANREAD | PERLIO_F_CANWRITE | PERLIO_F_OPEN);
  return 0;
}

// No run-time descriptor stands behind a marker.
IV socket_fileno(pTHX_ PerlIO*) { return -1; }

SSize_t socket_read(pTHX_ PerlIO*, void*, Size_t) {
  errno = EBADF;
  return -1;
}

// No write flag: the stream's error is set, so a print through it is false.
SSize_t socket_write(pTHX_ PerlIO* f, const void*, Size_t) {
  PerlIOBase(f)->flags |= PERLIO_F_ERROR;
  errno = EBADF;
  return -1;
}

IV socket_flush(pTHX_ PerlIO*) { return 0; }
IV socket_eof(pTHX_ PerlIO*) { return 1; }

// The address of this table is also the key by which marker_of finds the layer.
PerlIO_funcs socket_funcs = {
    sizeof(PerlIO_funcs),
    "ntsocket",
    sizeof(SocketLayer),
    PERLIO_K_RAW,
    socket_pushed,
    socket_popped,
    nullptr,  // Open: made only by marker_stream
    PerlIOBase_binmode,
    nullptr,  // Getarg
    socket_fileno,
    nullptr,  // Dup: a duplicate of a socket handle is refused
    socket_read,
    PerlIOBase_unread,
    socket_write,
    unseekable_seek,
    unseekable_tell,
    socket_close,
    socket_flush,
    nullptr,  // Fill
    socket_eof,
    PerlIOBase_error,
    PerlIOBase_clearerr,
    nullptr,  // Setlinebuf
    nullptr,  // Get_base
    nullptr,  // Get_bufsiz
    nullptr,  // Get_ptr
    nullptr,  // Get_cnt
    nullptr,  // Set_ptrcnt
};

}  // namespace

// Takes ownership of the marker even on failure, so callers must not free it afterwards.
PerlIO* marker_stream(pTHX_ sock_marker* marker, bool writing) {
  PerlIO* f = push_own_layer(aTHX_ &socket_funcs, writing);
  if (!f) {
    safefree(marker);
    return nullptr;
  }
  // Stored only after the push, because socket_pushed sets the field to null.
  layer_of(f)->marker = marker;
  return f;
}

sock_marker* marker_of(PerlIO* f) {
  PerlIOl* layer = find_own_layer(f, &socket_funcs);
  return layer ? reinterpret_cast<SocketLayer*>(layer)->marker : nullptr;
}

bool socket_handle_number(IO* io, uint32_t* number) {
  if (!io || IoTYPE(io) != IoTYPE_SOCKET) return false;
  sock_marker* marker = marker_of(IoIFP(io));
  // The type alone does not decide: pp_nt_open also gives it to streams on a run-time descriptor,
  // which carry no marker.
  if (!marker) return false;
  *number = marker->descriptor;
  return true;
}

bool make_socket_handle(pTHX_ IO* io, uintptr_t socket) {
  sock_marker* in = nullptr;
  sock_marker* out = nullptr;
  call_port(aTHX_ [&] {
    in = nt_socket_fdopen(socket, "r");
    if (in) out = nt_socket_fdopen(socket, "w");
  });
  if (!in || !out) {
    // A socket above 32 bits was closed when refused; any other is closed
    // here, whichever probe failed.
    const int code = errno;
    // Only the input marker can exist here, as the output one is tried after it succeeds.
    safefree(in);
    // Without the range test the cast would cut 0x100000005 to 5 and close an unrelated socket.
    if (socket <= 0xFFFFFFFFu) nt_closesocket(static_cast<uint32_t>(socket));
    errno = code;
    return false;
  }
  PerlIO* in_stream = marker_stream(aTHX_ in, false);
  PerlIO* out_stream = marker_stream(aTHX_ out, true);
  if (!in_stream || !out_stream) {
    // Frees the marker of the stream that was made; marker_stream has already freed the other.
    if (in_stream) PerlIO_close(in_stream);
    if (out_stream) PerlIO_close(out_stream);
    nt_closesocket(static_cast<uint32_t>(socket));
    errno = ENOMEM;
    return false;
  }
  IoIFP(io) = in_stream;
  IoOFP(io) = out_stream;
  IoTYPE(io) = IoTYPE_SOCKET;
  return true;
}

bool close_socket_handle(pTHX_ IO* io) {
  const int saved = errno;
  uint32_t number = 0;
  // Read before the streams close, since that frees the markers holding the number.
  socket_handle_number(io, &number);
  PerlIO* in = IoIFP(io);
  PerlIO* out = IoOFP(io);
  IoIFP(io) = IoOFP(io) = nullptr;
  IoLINES(io) = 0;
  IoPAGE(io) = 0;
  IoLINES_LEFT(io) = IoPAGE_LEN(io);
  IoTYPE(io) = IoTYPE_CLOSED;
  if (out && out != in) PerlIO_close(out);
  if (in) PerlIO_close(in);
  const bool closed = nt_closesocket(number) != -1;
  errno = saved;
  return closed;
}

void close_if_socket(pTHX_ GV* gv) {
  IO* io = gv && isGV_with_GP(gv) ? GvIO(gv) : nullptr;
  uint32_t number = 0;
  if (socket_handle_number(io, &number)) close_socket_handle(aTHX_ io);
}
