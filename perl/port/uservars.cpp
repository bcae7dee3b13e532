// userinit, with the read-only variables LoginName, NodeName and FsType.
#include "identity.h"
#include "interp_services.h"
#include "nt_platform.h"
#include "nt_services.h"
#include "usersub.h"
#include "volume.h"

namespace {

// A value is both the subscript into kVariableNames and the number stored in the hooks, on which
// userget and userset decide. The loop in userinit runs from the first to the last, so the values
// must stay consecutive.
enum UserVariable { kLoginName = 0, kNodeName = 1, kFsType = 2 };

const char* const kVariableNames[] = {"LoginName", "NodeName", "FsType"};

// Rewritten on every read of FsType.
char file_system_name[80];

// The result is either a literal or the shared buffer, so a name read earlier changes with the
// next successful call.
const char* current_file_system() {
  char root[512];
  if (!current_drive_root(root, sizeof root)) return "<Unknown>";
  if (!GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, nullptr, file_system_name,
                             sizeof file_system_name))
    return "<Unknown>";
  return file_system_name;
}

}  // namespace

int userinit() {
  for (int i = kLoginName; i <= kFsType; ++i) {
    uservar_hooks hooks{userget, userset, i};
    interp().register_magic_scalar(kVariableNames[i], &hooks);
  }
  register_user_subs();
  return 0;
}

int userget(int index, PortScalar* scalar) {
  switch (index) {
    case kLoginName: interp().set_text(scalar, shared_login_name(512)); break;
    case kNodeName: interp().set_text(scalar, shared_node_name()); break;
    case kFsType: interp().set_text(scalar, current_file_system()); break;
    default: port_fatal("Unknown user variable value (%d)\n", index);
  }
  return 0;
}

// An index out of range is fatal, while an assignment to one of the three variables only warns and
// returns -1.
int userset(int index, PortScalar*) {
  if (index < kLoginName || index > kFsType) port_fatal("Unknown user variable id passed to userset: %d\n", index);
  port_warning("Attempt to set read-only system variable\n");
  return -1;
}
