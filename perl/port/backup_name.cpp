// add_backup_suffix: name plus suffix where the file system takes it, else a
// short name that a file system limited to 8.3 names accepts.
#include "backup_name.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "interp_services.h"
#include "nt_runtime.h"

namespace {

// The file name being worked on, the terminator included.
char working[kBackupNameLimit + 1];

// Whether a file of that name exists or could be created: a trial file is
// made (read and write permission) and deleted again at once.
bool name_taken(const char* name) {
  struct _stat status;
  if (_stat(name, &status) == 0) return true;
  int fd = _open(name, _O_CREAT | _O_EXCL | _O_RDWR, _S_IREAD | _S_IWRITE);
  if (fd < 0) return false;
  _close(fd);
  _unlink(name);
  return true;
}

const char* dollar_extension(std::string_view extension) { return extension == ".$$$" ? ".~~~" : ".$$$"; }

// The short name of `working` (a directory part, base and extension) with the
// suffix, into the scalar.
void set_short_name(PortScalar* name, size_t length, const char* suffix) {
  std::string_view whole(working, length);
  size_t separator = whole.find_last_of("\\/");
  size_t component = separator == std::string_view::npos ? 0 : separator + 1;
  size_t dot = whole.find('.', component);
  char* base = working + component;
  size_t base_length = (dot == std::string_view::npos ? length : dot) - component;
  // The extension from its '.', or "." when the name has none; room for one
  // character more and the terminator.
  char extension[kBackupNameLimit + 3];
  size_t extension_length = dot == std::string_view::npos ? 1 : length - dot;
  std::memcpy(extension, dot == std::string_view::npos ? "." : working + dot, extension_length);

  const char* tail = extension;
  const size_t suffix_length = std::strlen(suffix);
  if (suffix[0] == '.') {
    if (std::string_view(extension, extension_length) != std::string_view(suffix, suffix_length)) tail = suffix;
    else tail = dollar_extension(std::string_view(extension, extension_length));
  } else if (suffix_length == 1) {
    const char c = suffix[0];
    if (extension_length < 4) extension[extension_length++] = c;
    else if (base_length < 8) base[base_length++] = c;  // over the '.', which the extension keeps
    else if (extension[3] != c) extension[3] = c;
    else if (base[7] != c) base[7] = c;
    else tail = dollar_extension(std::string_view(extension, extension_length));
  } else {
    tail = dollar_extension(std::string_view(extension, extension_length));
  }
  extension[extension_length] = '\0';
  interp().set_bytes(name, working, component + base_length);
  interp().append_text(name, tail);
}

}  // namespace

void add_backup_suffix(PortScalar* name, const char* suffix) {
  size_t length = 0;
  const char* text = interp().string_value(name, &length);
  if (length > static_cast<size_t>(kBackupNameLimit))
    port_fatal("Cannot do inplace edit on long filename (%d characters)", static_cast<int>(length));
  int saved_errno = errno;
  std::memcpy(working, text, length);
  working[length] = '\0';

  interp().append_text(name, suffix);
  if (!name_taken(interp().string_value(name, nullptr))) set_short_name(name, length, suffix);
  errno = saved_errno;
}
