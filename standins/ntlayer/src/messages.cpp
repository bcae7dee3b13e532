// FormatMessageA over the stand-in's own message table: one text of our own
// wording for each system code that the port layer can meet (file, process,
// registry, security and Windows Sockets codes). Each text ends in CR LF, as
// the system's texts do; a code without a text fails with ERROR_MR_MID_NOT_FOUND.
#include <cstring>
#include <iterator>

#include "internal.h"

namespace {

// One row of the lookup table. Rows must stay in rising order of code, because find_message halves
// the table and would miss a row that is out of place. A code that error_from_errno returns needs
// a row here if its failure is to have a text.
struct Message {
  DWORD code;
  // A string literal without the CR LF, which FormatMessageA appends; writing it here as well
  // would double the line end.
  const char* text;
};

// Sorted by code.
constexpr Message kMessages[] = {
    {0, "The operation finished without error."},
    {1, "The function is not valid for this object."},
    {2, "No file of that name was found."},
    {3, "No directory was found on that path."},
    {4, "Too many files are open at once."},
    {5, "Access to the object was refused."},
    {6, "The handle does not name an open object."},
    {8, "There is not enough memory to finish the operation."},
    {13, "The data are not valid."},
    {14, "Memory ran out before the operation could finish."},
    {15, "No drive of that name was found."},
    {17, "The file cannot be moved to another disk drive."},
    {18, "No more files match."},
    {19, "The medium is write-protected."},
    {21, "The device is not ready."},
    {24, "The length given is not right for the call."},
    {32, "Another process is using the file."},
    {33, "Another process has locked a part of the file."},
    {38, "The end of the file was reached."},
    {39, "The disk is full."},
    {50, "The request is not supported."},
    {53, "The network path was not found."},
    {80, "A file of that name already exists."},
    {87, "A parameter is not valid."},
    {109, "The other end of the pipe has been closed."},
    {111, "The name is longer than the buffer given for it."},
    {112, "There is not enough space on the disk."},
    {122, "The buffer given is too small for the data."},
    {123, "The file name, directory name or volume label is not valid."},
    {131, "A seek was attempted before the start of the file."},
    {144, "The directory is not the root of a volume."},
    {145, "The directory is not empty."},
    {161, "The path is not valid."},
    {170, "The resource is busy."},
    {183, "The object already exists."},
    {193, "The file is not a program that this system can run."},
    {206, "The file name or extension is too long."},
    {230, "The pipe is in a state that does not allow this."},
    {231, "All instances of the pipe are busy."},
    {232, "The pipe is being closed."},
    {233, "No process is at the other end of the pipe."},
    {234, "More data are available than the buffer holds."},
    {259, "There are no more items."},
    {267, "The name is not a directory."},
    {317, "The system has no text for message number 0x%1."},
    {487, "The address is not valid."},
    {998, "The memory location cannot be accessed."},
    {1008, "There is no access token."},
    {1009, "The registry database is damaged."},
    {1010, "The registry key is not valid."},
    {1011, "The registry key could not be opened."},
    {1012, "The registry key could not be read."},
    {1013, "The registry key could not be written."},
    {1014, "A registry file was recovered from a copy."},
    {1015, "The registry is damaged."},
    {1016, "A registry file could not be read or written."},
    {1017, "The file is not a registry file."},
    {1018, "The registry key has been deleted."},
    {1019, "There is no room for the registry's log."},
    {1020, "A symbolic link cannot be made in a key that has subkeys or values."},
    {1021, "A stable subkey cannot be made under a volatile key."},
    {1022, "A change notification covers more changes than can be listed."},
    {1300, "Not every privilege asked for is held by the caller."},
    {1313, "No privilege of that name exists."},
    {1314, "The caller does not hold a privilege that the operation needs."},
    {1326, "The user name or the password is wrong."},
    {1338, "The security descriptor is not valid."},
    {1450, "The system lacks the resources to finish the operation."},
    {1722, "The other computer's remote procedure call service cannot be reached."},
    {10004, "A blocking socket call was interrupted."},
    {10009, "The socket handle is not valid."},
    {10013, "Access to the socket was refused."},
    {10014, "An address given to a socket call is not valid."},
    {10022, "An argument given to a socket call is not valid."},
    {10024, "Too many sockets are open."},
    {10035, "The socket call would block."},
    {10036, "A blocking socket call is in progress."},
    {10037, "The operation is already in progress on this socket."},
    {10038, "The handle given is not a socket."},
    {10039, "The socket call needs a destination address."},
    {10040, "The message is longer than the socket's buffer."},
    {10041, "The protocol does not suit this socket type."},
    {10042, "The socket option is not known or not supported."},
    {10043, "The protocol is not supported."},
    {10044, "The socket type is not supported by this address family."},
    {10045, "The operation is not supported on this socket."},
    {10046, "The protocol family is not supported."},
    {10047, "The address family is not supported by the protocol."},
    {10048, "The address is already in use."},
    {10049, "The address is not available on this computer."},
    {10050, "The network is down."},
    {10051, "The network cannot be reached."},
    {10052, "The connection was dropped when the network was reset."},
    {10053, "The connection was aborted on this computer."},
    {10054, "The other computer reset the connection."},
    {10055, "There is no buffer space for the socket."},
    {10056, "The socket is already connected."},
    {10057, "The socket is not connected."},
    {10058, "The socket has been shut down."},
    {10059, "Too many references to a kernel object."},
    {10060, "The connection attempt timed out."},
    {10061, "The other computer refused the connection."},
    {10062, "A name cannot be resolved: it refers to itself."},
    {10063, "The name is too long."},
    {10064, "The other computer is down."},
    {10065, "No route to the other computer is known."},
    {10066, "The directory is not empty."},
    {10067, "Too many processes use Windows Sockets."},
    {10068, "Too many users."},
    {10069, "The disk quota has been exceeded."},
    {10070, "The file handle refers to a file that is no longer available."},
    {10071, "The item is not available on this computer."},
    {10091, "The network subsystem is not ready."},
    {10092, "The Windows Sockets version asked for is not supported."},
    {10093, "Windows Sockets has not been started in this process."},
    {10101, "The other computer is closing the connection."},
    {11001, "No host of that name is known."},
    {11002, "The host name could not be resolved now; try again later."},
    {11003, "The name look-up failed and cannot be retried."},
    {11004, "The name is known but has no data record of the type asked for."},
};

// Binary search for the first row whose code is not below the one asked for; the caller gets a
// pointer to static text that it must not free, or null when the table has no such row. Code 7,
// for example, ends on the row for 8, since 6 is below 7 and 8 is not, and the last comparison
// turns that into null.
const char* find_message(DWORD code) {
  const Message* lo = std::begin(kMessages);
  const Message* hi = std::end(kMessages);
  while (lo < hi) {
    // While lo < hi this lands on a row from lo up to but not including hi, so reading mid->code
    // stays inside the table.
    const Message* mid = lo + (hi - lo) / 2;
    if (mid->code < code) {
      // The row at mid is too small to be the answer, so the search goes on after it; stepping
      // past it also makes a range of one row end.
      lo = mid + 1;
    } else {
      // The row at mid may be the match itself, so it becomes the open end of the range and is
      // reached again through lo.
      hi = mid;
    }
  }
  // The end test has to come first: for a code above 11004 lo stops one past the last row, where
  // there is no code to read.
  return lo != std::end(kMessages) && lo->code == code ? lo->text : nullptr;
}

}  // namespace

// Returns the number of characters written without the terminator, or 0 with the reason in the
// last-error code. The source pointer, language and argument list are unnamed and ignored, so each
// language asked for gets the same text.
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID, DWORD message_id, DWORD, LPSTR buffer,
                            DWORD size, va_list*) {
  // Puts errno back on every return path. The last-error code is a separate variable, so what
  // SetLastError stores below survives.
  ntlayer::ErrnoKeeper keep;
  // Only the system table is served, into the caller's buffer, with inserts
  // left as they stand.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) ||
      (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) || !buffer) {
    // The system flag must be set, and the string, module and allocate flags must be clear. With
    // the allocate flag Windows treats the buffer argument as the place for a pointer, so writing
    // text there would be wrong.
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* text = find_message(message_id);
  if (!text) {
    // This code is 317, which has a row of its own, so a caller can ask for the text of this
    // failure too. That text keeps its "%1" as written.
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  // Counts the text and the line end but not the terminator: code 5 has 33 characters, so length
  // is 35.
  size_t length = std::strlen(text) + 2;  // CR LF
  // The terminator needs one more place, so code 5 fits a size of 36 but not 35. A text that does
  // not fit is refused whole, before the buffer is touched; a size of 0 fails here as well.
  if (length + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Copies the text without its terminator, since the line end goes in that place: for code 5,
  // bytes 0 to 32.
  std::memcpy(buffer, text, length - 2);
  // Three bytes are CR, LF and the literal's own terminator. For code 5 they fill bytes 33 to 35,
  // the last ones that the size check allowed for.
  std::memcpy(buffer + length - 2, "\r\n", 3);
  return static_cast<DWORD>(length);
}
