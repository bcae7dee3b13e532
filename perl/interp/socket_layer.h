// Socket handles: the port's markers as interpreter streams. A socket handle
// has one marker stream in each slot and type 's'. The streams move no data
// and name no run-time descriptor (their descriptor is -1 to the core), so
// the core never takes a socket number for one of its descriptors; closing
// one frees its marker, never the socket, which only close() shuts.
#pragma once
#include <cstdint>

#include "perl_embed.h"

struct sock_marker;

// The marker as a stream (null: the marker released again).
PerlIO* marker_stream(pTHX_ sock_marker* marker, bool writing);

// The marker of a stream that is one of these, else null.
sock_marker* marker_of(PerlIO* stream);

// Whether the handle is a socket handle with markers (as socket and accept
// make them); its socket number then goes to *number.
bool socket_handle_number(IO* io, uint32_t* number);

// Makes the handle a socket handle on the socket (the handle must be closed):
// false with the code in errno, the socket closed, when no marker can be made.
bool make_socket_handle(pTHX_ IO* io, uintptr_t socket);

// close() of a socket handle with markers: both markers freed, the socket
// closed; false when closesocket failed. errno is left as it was.
bool close_socket_handle(pTHX_ IO* io);

// Closes the handle first when it holds a socket with markers, as close does.
void close_if_socket(pTHX_ GV* gv);
