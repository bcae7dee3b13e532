// The front ends' file and directory pickers, built on the system's file-open
// dialog. Both return nonzero when the user chose something and 0 otherwise;
// they show no box of their own, leave the caller's buffer as it was unless
// they return nonzero, and leave the process's current directory as it was.
// Only the user-interface thread calls them.
//
// A program that shows the directory picker carries the template FILEOPEN:
// its resource script includes <windows.h> and then "common/fileopen.rc"
// (control numbers in common/fileopen_ids.h). The program links qarn_common,
// which brings comdlg32. The string work (filter list, folder cut) is
// portable: common/filter_list.h and common/picked_path.h.
#pragma once
#include <windows.h>

#include <span>

// The directory picker, titled "Directory Path": the FILEOPEN template of
// instance (the program's own), in which the user can only change folder and
// drive or connect a network drive, starting in initial_dir (null: the
// current directory). On OK the folder the dialog shows as current is copied
// into folder, without a trailing backslash ("C:" for the root of drive C),
// and the result is nonzero. 0, with folder unchanged, after Cancel, a failure
// of the dialog, or a folder that does not fit folder with its terminator.
// Not reentrant: the dialog's description is one static record.
int browse_for_directory(HWND owner, HINSTANCE instance, std::span<char> folder,
                         const char* initial_dir);

// The directory picker's hook: when OK is pressed it types a dummy file name,
// so that the dialog accepts the current folder.
UINT_PTR CALLBACK directory_hook_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The file picker: the system's "Open" dialog starting in initial_dir (null:
// the current directory), the path of the file name required to exist. With
// a pattern (such as "*.pid;*.dgn") it offers "Selected Files (<pattern>)"
// first, then "All Files (*.*)", and starts with the pattern as file name;
// without one (null or empty) it offers "All Files (*.*)" alone and starts
// with "*". 1 when a file was chosen and its full path copied into path; 0,
// with path unchanged, after Cancel, a failure of the dialog, a path that does
// not fit path with its terminator, or a pattern over 108 characters (then
// nothing is shown). instance is accepted and not used.
int browse_for_file(HWND owner, HINSTANCE instance, std::span<char> path, const char* initial_dir,
                    const char* pattern);
