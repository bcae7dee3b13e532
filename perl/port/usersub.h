// The dispatcher of the user subroutines that userinit registers: one entry
// point for all of them, told apart by index.
#pragma once

// The 26 subroutine names, in index order: the registry subroutines from
// RegCloseKey (0) to RegUnloadKey (24), then Spawn (25).
extern const char* const usersub_names[26];

// Registers every user subroutine with the interpreter (the second step of
// userinit).
void register_user_subs();

// Called by the interpreter for a call of a registered subroutine: the
// subroutine's index, the stack position of the result slot (the arguments
// follow it) and the argument count. Stores the result there and returns the
// position.
int usersub(int index, int position, int count);
