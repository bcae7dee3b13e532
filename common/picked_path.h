// What the pickers hand back: the directory picker's folder, cut from the
// dialog's returned name, and the copy into the caller's buffer.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The dialog's file-name and file-title buffers, the same in both pickers.
inline constexpr std::size_t PICKER_NAME_SIZE = 512;
inline constexpr std::size_t PICKER_TITLE_SIZE = 256;
using PickerName = std::array<char, PICKER_NAME_SIZE>;
using PickerTitle = std::array<char, PICKER_TITLE_SIZE>;

// The file name that the directory picker's hook types when OK is pressed;
// the dialog returns "<current folder>\PATH".
inline constexpr char PICKER_DUMMY_NAME[] = "PATH";

// The dummy name to type: "PATH" when it names nothing in the folder shown,
// otherwise the first of "PATH1", "PATH2", ... that names nothing, so that the
// dialog does not open a subfolder of that name instead of returning.
// names_something tells whether a name stands in the folder.
std::string picker_dummy_name(const std::function<bool(std::string_view)>& names_something);

// The folder of the dialog's returned name: everything before its last
// backslash ("C:" for "C:\PATH"). Nothing for an empty name or one without a
// backslash, which names no folder.
std::optional<std::string_view> folder_of_picked_name(std::string_view name);

// Copies the text with its terminator into out; false, with out unchanged,
// when it does not fit. A cut path would name another place.
bool copy_picked(std::string_view text, std::span<char> out);
