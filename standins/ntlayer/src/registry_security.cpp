// Key security: every key has a self-relative security descriptor with an
// owner, a group and an access list (DACL). A key without a %security file
// has the default one: owner Administrators, group SYSTEM, and full access for
// both with read access for Everyone. RegGetKeySecurity gives the parts asked
// for; RegSetKeySecurity replaces them. The audit list (SACL) is refused with
// ERROR_ACCESS_DENIED, as for a caller without the security privilege.
#include <cstdint>
#include <cstring>

#include "registry_keys.h"
#include "registry_store.h"

namespace reg = ntlayer::registry;

namespace {

constexpr const char* kSecurityFile = "%security";
constexpr size_t kHeaderSize = 20;

struct Descriptor {
  std::string owner, group, dacl;  // the parts' bytes; an empty dacl with dacl_present is a null list
  bool dacl_present = false;
};

void put16(std::string* out, unsigned value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string* out, DWORD value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

unsigned get16(const BYTE* p) { return p[0] | (p[1] << 8); }
DWORD get32(const BYTE* p) { return get16(p) | (static_cast<DWORD>(get16(p + 2)) << 16); }

// S-1-<authority>-<subauthorities...>
std::string sid(BYTE authority, std::initializer_list<DWORD> subauthorities) {
  std::string out;
  out.push_back(1);
  out.push_back(static_cast<char>(subauthorities.size()));
  out.append(5, '\0');
  out.push_back(static_cast<char>(authority));
  for (DWORD s : subauthorities) put32(&out, s);
  return out;
}

std::string allowed_ace(DWORD mask, const std::string& who) {
  std::string ace;
  ace.push_back(0);  // ACCESS_ALLOWED_ACE_TYPE
  ace.push_back(2);  // CONTAINER_INHERIT_ACE
  put16(&ace, static_cast<unsigned>(8 + who.size()));
  put32(&ace, mask);
  return ace + who;
}

Descriptor default_descriptor() {
  std::string administrators = sid(5, {32, 544}), system = sid(5, {18}), everyone = sid(1, {0});
  std::string aces = allowed_ace(KEY_ALL_ACCESS, administrators) + allowed_ace(KEY_ALL_ACCESS, system) +
                     allowed_ace(KEY_READ, everyone);
  std::string acl;
  acl.push_back(2);  // ACL_REVISION
  acl.push_back(0);
  put16(&acl, static_cast<unsigned>(8 + aces.size()));
  put16(&acl, 3);
  put16(&acl, 0);
  return Descriptor{administrators, system, acl + aces, true};
}

// The size of the SID at p, within `available` bytes, or 0 when it is no
// valid SID.
size_t sid_size(const BYTE* p, size_t available) {
  if (available < 8 || p[0] != 1 || p[1] > 15) return 0;
  size_t size = 8 + 4 * static_cast<size_t>(p[1]);
  return size <= available ? size : 0;
}

// The size of the access list at p, within `available` bytes, or 0 when it is
// no valid list.
size_t acl_size(const BYTE* p, size_t available) {
  if (available < 8 || (p[0] != 2 && p[0] != 4)) return 0;
  size_t size = get16(p + 2), count = get16(p + 4), at = 8;
  if (size < 8 || size > available) return 0;
  for (size_t i = 0; i < count; ++i) {
    if (at + 4 > size) return 0;
    size_t ace = get16(p + at + 2);
    if (ace < 4 || at + ace > size) return 0;
    at += ace;
  }
  return size;
}

// Takes apart a self-relative descriptor by its own offsets and sizes, all
// within `length` bytes (a caller's descriptor: as far as they say, as the
// system reads one; a stored one: its file's length).
bool parse(const BYTE* p, size_t length, Descriptor* d) {
  if (!p || length < kHeaderSize || p[0] != 1 || !(get16(p + 2) & SE_SELF_RELATIVE)) return false;
  DWORD owner = get32(p + 4), group = get32(p + 8), dacl = get32(p + 16);
  auto rest = [&](DWORD offset) { return offset < length ? length - offset : 0; };
  size_t n = 0;
  if (owner) {
    if (!(n = sid_size(p + owner, rest(owner)))) return false;
    d->owner.assign(reinterpret_cast<const char*>(p + owner), n);
  }
  if (group) {
    if (!(n = sid_size(p + group, rest(group)))) return false;
    d->group.assign(reinterpret_cast<const char*>(p + group), n);
  }
  d->dacl_present = (get16(p + 2) & SE_DACL_PRESENT) != 0;
  if (d->dacl_present && dacl) {
    if (!(n = acl_size(p + dacl, rest(dacl)))) return false;
    d->dacl.assign(reinterpret_cast<const char*>(p + dacl), n);
  }
  return true;
}

std::string serialize(const Descriptor& d, SECURITY_INFORMATION parts) {
  std::string body;
  DWORD owner = 0, group = 0, dacl = 0;
  if ((parts & OWNER_SECURITY_INFORMATION) && !d.owner.empty()) {
    owner = static_cast<DWORD>(kHeaderSize + body.size());
    body += d.owner;
  }
  if ((parts & GROUP_SECURITY_INFORMATION) && !d.group.empty()) {
    group = static_cast<DWORD>(kHeaderSize + body.size());
    body += d.group;
  }
  bool with_dacl = (parts & DACL_SECURITY_INFORMATION) && d.dacl_present;
  if (with_dacl && !d.dacl.empty()) {
    dacl = static_cast<DWORD>(kHeaderSize + body.size());
    body += d.dacl;
  }
  std::string out;
  out.push_back(1);
  out.push_back(0);
  put16(&out, SE_SELF_RELATIVE | (with_dacl ? SE_DACL_PRESENT : 0));
  put32(&out, owner);
  put32(&out, group);
  put32(&out, 0);
  put32(&out, dacl);
  return out + body;
}

Descriptor descriptor_of(const std::string& dir) {
  std::string bytes;
  Descriptor d;
  if (!dir.empty() && reg::read_key_file(dir, kSecurityFile, &bytes) &&
      parse(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &d))
    return d;
  return default_descriptor();
}

constexpr SECURITY_INFORMATION kAllParts =
    OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

}  // namespace

namespace ntlayer::registry {

DWORD full_descriptor_size(const std::string& dir) {
  return static_cast<DWORD>(serialize(descriptor_of(dir), kAllParts).size());
}

}  // namespace ntlayer::registry

LSTATUS WINAPI RegGetKeySecurity(HKEY key, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor,
                                 LPDWORD size) {
  ntlayer::ErrnoKeeper keep;
  if (!size) return ERROR_NOACCESS;
  std::string dir;
  LSTATUS status = reg::key_directory(key, READ_CONTROL, &dir);
  if (status != ERROR_SUCCESS) return status;
  if (information & SACL_SECURITY_INFORMATION) return ERROR_ACCESS_DENIED;
  std::string bytes = serialize(descriptor_of(dir), information);
  if (!descriptor || *size < bytes.size()) {
    *size = static_cast<DWORD>(bytes.size());
    return ERROR_INSUFFICIENT_BUFFER;
  }
  std::memcpy(descriptor, bytes.data(), bytes.size());
  *size = static_cast<DWORD>(bytes.size());
  return ERROR_SUCCESS;
}

LSTATUS WINAPI RegSetKeySecurity(HKEY key, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor) {
  ntlayer::ErrnoKeeper keep;
  REGSAM right = (information & DACL_SECURITY_INFORMATION ? WRITE_DAC : 0) |
                 (information & (OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION) ? WRITE_OWNER : 0);
  std::string dir;
  LSTATUS status = reg::key_directory(key, 0, &dir);
  if (status != ERROR_SUCCESS) return status;
  status = reg::key_directory(key, right, &dir);
  if (status != ERROR_SUCCESS) return status;
  if (information & SACL_SECURITY_INFORMATION) return ERROR_ACCESS_DENIED;
  Descriptor given;
  if (!parse(static_cast<const BYTE*>(descriptor), SIZE_MAX, &given)) return ERROR_INVALID_SECURITY_DESCR;
  if (((information & OWNER_SECURITY_INFORMATION) && given.owner.empty()) ||
      ((information & GROUP_SECURITY_INFORMATION) && given.group.empty()))
    return ERROR_INVALID_SECURITY_DESCR;  // a key always has an owner and a group
  if (dir.empty()) return ERROR_REGISTRY_IO_FAILED;
  if (!reg::make_key_directories(dir)) return ERROR_CANTWRITE;
  reg::KeyLock lock(dir, true);
  Descriptor d = descriptor_of(dir);
  if (information & OWNER_SECURITY_INFORMATION) d.owner = given.owner;
  if (information & GROUP_SECURITY_INFORMATION) d.group = given.group;
  if (information & DACL_SECURITY_INFORMATION) {
    d.dacl = given.dacl;
    d.dacl_present = given.dacl_present;
  }
  DWORD error = ERROR_SUCCESS;
  return reg::write_key_file(dir, kSecurityFile, serialize(d, kAllParts), &error) ? ERROR_SUCCESS : error;
}
