// usersub: the table of user subroutines, by index, and their dispatch. The
// registry subroutines take indexes 0 to 24 when they join; Spawn is 25.
#include "usersub.h"

#include <iterator>

#include "interp_services.h"
#include "spawn.h"

namespace {

// A handler gets the argument count and the slots: the result slot first,
// then the arguments. It stores the result itself.
using usersub_handler = void (*)(int count, PortScalar** slots);

struct UserSub {
  int index;
  const char* name;
  usersub_handler handler;
};

const UserSub kUserSubs[] = {
    {25, "Spawn", us_Spawn},
};

// The file name that the registrations carry.
constexpr const char* kFileName = "usersub.c";

}  // namespace

void register_user_subs() {
  for (const UserSub& sub : kUserSubs) interp().register_user_sub(sub.name, sub.index, usersub, kFileName);
}

int usersub(int index, int position, int count) {
  for (const UserSub& sub : kUserSubs) {
    if (sub.index != index) continue;
    sub.handler(count, interp().stack_base() + position);
    return position;
  }
  port_fatal("unknown usersub index: %d\n", index);
}
