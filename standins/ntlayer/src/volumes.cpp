// GetVolumeInformationA: the host mount that holds a directory. Its name is the
// host's file-system type, and a volume searches case-sensitively unless its
// type is one of the host's case-folding ones (FAT, exFAT, SMB shares).
#include <sys/stat.h>
#include <sys/statfs.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "internal.h"

namespace {

// /proc/self/mounts writes blanks and other awkward bytes as \ooo.
std::string unescape_mount_field(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash counts as an escape only with three octal digits after it: "\040" becomes byte
    // 32, a blank. Anything else is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The byte after the prefix must be the end or '/', so "/home" holds "/home/a" but not
// "/homework". "/" is taken first because its own slash already stands at that place.
bool under(const std::string& path, const std::string& mount_point) {
  if (mount_point == "/") return true;
  return path.compare(0, mount_point.size(), mount_point) == 0 &&
         (path.size() == mount_point.size() || path[mount_point.size()] == '/');
}

bool folds_case(const std::string& type) {
  static const char* const kFolding[] = {"vfat", "msdos", "exfat", "cifs", "smb3", "smbfs"};
  for (const char* t : kFolding) {
    if (type == t) return true;
  }
  return false;
}

}  // namespace

namespace ntlayer {

bool volume_of(const std::string& directory, VolumeFacts* facts) {
  char resolved[PATH_MAX];
  struct stat st {};
  // Links are resolved first, because the mount that counts is that of the directory a link leads
  // to, and mount points are compared as plain text.
  if (!realpath(directory.c_str(), resolved) || stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  std::string path = resolved;
  std::ifstream mounts("/proc/self/mounts");
  std::string line, best_point, best_type;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    if (!(fields >> device >> point >> type)) continue;
    point = unescape_mount_field(point);
    // The longest mount point wins: for "/home/a" the 5 bytes of "/home" beat the 1 of "/". On
    // equal length the later line wins, since a later mount on the same point hides the earlier
    // one.
    if (under(path, point) && point.size() >= best_point.size()) {
      best_point = point;
      best_type = type;
    }
  }
  if (best_type.empty()) return false;
  struct statfs fs {};
  if (statfs(resolved, &fs) != 0) return false;
  // facts is written only from here on, so a failed call leaves it as it was.
  facts->file_system = best_type;
  facts->case_sensitive = !folds_case(best_type);
  facts->serial = static_cast<unsigned long>(st.st_dev);
  facts->max_component_length = static_cast<unsigned long>(fs.f_namelen);
  return true;
}

}  // namespace ntlayer

BOOL WINAPI GetVolumeInformationA(LPCSTR root, LPSTR volume_name, DWORD volume_name_size,
                                  LPDWORD serial_number, LPDWORD max_component_length,
                                  LPDWORD file_system_flags, LPSTR file_system_name,
                                  DWORD file_system_name_size) {
  ntlayer::ErrnoKeeper keep;
  ntlayer::VolumeFacts facts;
  if (!root || !ntlayer::volume_of(root, &facts)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Sizes are checked before the first output is written, so this failure leaves the caller's
  // buffers untouched. The type needs its terminator too: "ext4" takes 5 bytes.
  if ((volume_name && volume_name_size < 1) ||
      (file_system_name && file_system_name_size < facts.file_system.size() + 1)) {
    SetLastError(ERROR_BAD_LENGTH);
    return FALSE;
  }
  if (volume_name) volume_name[0] = '\0';  // host volumes carry no label here
  // Each output pointer may be null and is then passed over.
  if (serial_number) *serial_number = static_cast<DWORD>(facts.serial);
  if (max_component_length) *max_component_length = static_cast<DWORD>(facts.max_component_length);
  if (file_system_flags) {
    *file_system_flags = FILE_CASE_PRESERVED_NAMES | (facts.case_sensitive ? FILE_CASE_SENSITIVE_SEARCH : 0);
  }
  if (file_system_name) std::memcpy(file_system_name, facts.file_system.c_str(), facts.file_system.size() + 1);
  return TRUE;
}
