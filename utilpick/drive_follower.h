// A drive list that leads a directory list: the directory list follows each
// chosen drive, and a drive that cannot be reached is reported once and the
// drive list set back, so that the two lists always agree.
#pragma once
#include <functional>
#include <string>

#include "forms/file_system_lists.h"

class DriveFollower {
 public:
  DriveFollower(forms::DriveListBox& drives, forms::DirListBox& dirs) : drives_(drives), dirs_(dirs) {}

  // The place whose drive the list is set back to (empty: none).
  std::function<std::string()> reset_target;
  // Shows the box for a drive, as the drive list names it, that cannot be reached.
  std::function<void(const std::string& drive)> report;
  // While quiet (a form's Load), an unreachable drive is set back without a box.
  bool quiet = false;

  // The drive list's Change.
  void changed();

 private:
  enum class State { idle, to_target, to_shown };
  bool shows_chosen_drive() const;

  forms::DriveListBox& drives_;
  forms::DirListBox& dirs_;
  State state_ = State::idle;
};
