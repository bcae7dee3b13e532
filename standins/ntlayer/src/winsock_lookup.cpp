// The host, protocol and service look-ups of the Windows Sockets stand-in:
// the host's resolver, /etc/protocols and /etc/services, copied into one
// entry of each kind that the next look-up of that kind overwrites.
#include "winsock_host.h"

#include <cstring>
#include <string>
#include <vector>

#include "internal.h"
#include "winsock_internal.h"

namespace ntwsock {
namespace {

// An entry's strings and lists, owned here.
struct Names {
  std::string name;
  std::vector<std::string> aliases;
  std::vector<char*> alias_list;

  // The pointer list is built only after aliases is complete: a growing vector moves its strings,
  // and pointers taken earlier would dangle. A null host_aliases counts as an empty list.
  void set(const char* primary, char** host_aliases) {
    name = primary ? primary : "";
    aliases.clear();
    for (char** a = host_aliases; a && *a; ++a) aliases.emplace_back(*a);
    alias_list.clear();
    for (std::string& a : aliases) alias_list.push_back(a.data());
    alias_list.push_back(nullptr);
  }
};

// entry points into the other members, so a store has to stay where it is; a copy's entry would
// still point into the original.
struct HostStore {
  Names names;
  std::vector<uint32_t> addresses;
  std::vector<char*> address_list;
  hostent entry{};
} host_store;

struct ProtoStore {
  Names names;
  protoent entry{};
} proto_store;

struct ServStore {
  Names names;
  std::string protocol;
  servent entry{};
} serv_store;

hostent* give_host(const char* name, char** aliases, const std::vector<uint32_t>& addresses) {
  HostStore& s = host_store;
  s.names.set(name, aliases);
  s.addresses = addresses;
  s.address_list.clear();
  // The reference matters: each pointer must lead to the stored address, not to a loop copy. The
  // four bytes stay in network order, as the resolver gave them.
  for (uint32_t& a : s.addresses) s.address_list.push_back(reinterpret_cast<char*>(&a));
  s.address_list.push_back(nullptr);
  s.entry = hostent{s.names.name.data(), s.names.alias_list.data(), AF_INET, 4, s.address_list.data()};
  return &s.entry;
}

int code_from_resolver(int code) {
  switch (code) {
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return WSANO_RECOVERY;
    case EAI_NODATA: return WSANO_DATA;
    // Also takes code 0, which arrives here when the resolver reports success but gives no list.
    default: return WSAHOST_NOT_FOUND;
  }
}

}  // namespace

hostent* gethostbyname(const char* name) {
  ntlayer::ErrnoKeeper keep;
  // fail returns an int, so the comma drops it and the result is a null pointer.
  if (!name) return detail::fail(WSAEFAULT), nullptr;
  addrinfo hints{};
  hints.ai_family = hostnet::af_inet;
  // With no socket type given, getaddrinfo would list an address once for each type.
  hints.ai_socktype = ::SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  int code = ::getaddrinfo(name, nullptr, &hints, &found);
  if (code != 0 || !found) return detail::fail(code_from_resolver(code)), nullptr;
  std::vector<uint32_t> addresses;
  for (addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_family != hostnet::af_inet) continue;
    addresses.push_back(reinterpret_cast<::sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
  }
  // The canonical name belongs to the resolver's list, so it is copied before freeaddrinfo.
  std::string canonical = found->ai_canonname ? found->ai_canonname : name;
  ::freeaddrinfo(found);
  char* no_aliases[] = {nullptr};
  return give_host(canonical.c_str(), no_aliases, addresses);
}

hostent* gethostbyaddr(const char* address, int length, int type) {
  ntlayer::ErrnoKeeper keep;
  if (!address || length < 4) return detail::fail(WSAEFAULT), nullptr;
  if (type != AF_INET) return detail::fail(WSAEAFNOSUPPORT), nullptr;
  ::sockaddr_in host{};
  host.sin_family = hostnet::af_inet;
  // Copied because the caller's bytes may be unaligned, and may lie in host_store itself, which
  // give_host overwrites.
  std::memcpy(&host.sin_addr.s_addr, address, 4);
  char name[NI_MAXHOST];
  // NI_NAMEREQD makes an address without a name fail instead of coming back as its digits.
  int code = ::getnameinfo(reinterpret_cast<::sockaddr*>(&host), sizeof host, name, sizeof name, nullptr, 0,
                           NI_NAMEREQD);
  if (code != 0) return detail::fail(code_from_resolver(code)), nullptr;
  char* no_aliases[] = {nullptr};
  return give_host(name, no_aliases, {host.sin_addr.s_addr});
}

namespace {

// The strings behind found lie in the calling function's local buffer, so they have to be copied
// into the store before that function returns.
protoent* give_proto(const ::protoent* found) {
  if (!found) return detail::fail(WSANO_DATA), nullptr;
  ProtoStore& s = proto_store;
  s.names.set(found->p_name, found->p_aliases);
  s.entry = protoent{s.names.name.data(), s.names.alias_list.data(), static_cast<short>(found->p_proto)};
  return &s.entry;
}

servent* give_serv(const ::servent* found) {
  if (!found) return detail::fail(WSANO_DATA), nullptr;
  ServStore& s = serv_store;
  s.names.set(found->s_name, found->s_aliases);
  s.protocol = found->s_proto ? found->s_proto : "";
  // The port stays in network order and the cast keeps its 16 bits: port 443 on a little-endian
  // host arrives as 47873 and is stored as -17663.
  s.entry = servent{s.names.name.data(), s.names.alias_list.data(), s.protocol.data(),
                    static_cast<short>(found->s_port)};
  return &s.entry;
}

}  // namespace

protoent* getprotobyname(const char* name) {
  ntlayer::ErrnoKeeper keep;
  if (!name) return detail::fail(WSAEFAULT), nullptr;
  ::protoent entry{}, *found = nullptr;
  char buffer[1024];
  ::getprotobyname_r(name, &entry, buffer, sizeof buffer, &found);
  return give_proto(found);
}

protoent* getprotobynumber(int number) {
  ntlayer::ErrnoKeeper keep;
  ::protoent entry{}, *found = nullptr;
  char buffer[1024];
  ::getprotobynumber_r(number, &entry, buffer, sizeof buffer, &found);
  return give_proto(found);
}

// A null protocol matches the service under any protocol.
servent* getservbyname(const char* name, const char* protocol) {
  ntlayer::ErrnoKeeper keep;
  if (!name) return detail::fail(WSAEFAULT), nullptr;
  ::servent entry{}, *found = nullptr;
  char buffer[1024];
  ::getservbyname_r(name, protocol, &entry, buffer, sizeof buffer, &found);
  return give_serv(found);
}

// port is expected in network order, as the host's call takes it.
servent* getservbyport(int port, const char* protocol) {
  ntlayer::ErrnoKeeper keep;
  ::servent entry{}, *found = nullptr;
  char buffer[1024];
  ::getservbyport_r(port, protocol, &entry, buffer, sizeof buffer, &found);
  return give_serv(found);
}

u_long inet_addr(const char* text) {
  ::in_addr address{};
  if (!text || ::inet_aton(text, &address) == 0) return 0xFFFFFFFFu;
  return address.s_addr;
}

}  // namespace ntwsock
