#include "drive_follower.h"

#include <cctype>

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

bool DriveFollower::shows_chosen_drive() const {
  const std::string& path = dirs_.path();
  std::string drive = drives_.drive();
  return path.size() >= 2 && path[1] == ':' && !drive.empty() && lower(path[0]) == lower(drive[0]);
}

void DriveFollower::changed() {
  // Set back to the drive the directory list already shows: it stays where it is.
  if (state_ == State::to_shown && shows_chosen_drive()) return;
  if (dirs_.set_path(drives_.drive())) return;
  if (state_ != State::idle) return;  // the reset's own target failed: the caller goes on below

  if (!quiet && report) report(drives_.drive());
  state_ = State::to_target;
  std::string target = reset_target ? reset_target() : std::string();
  bool back = !target.empty() && drives_.set_drive(target) && shows_chosen_drive();
  if (!back) {
    state_ = State::to_shown;
    drives_.set_drive(dirs_.path());
  }
  state_ = State::idle;
}
