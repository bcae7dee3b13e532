// The workstation's shared parameters (ntparams.dat) and the graphics project
// lines, as fixed tables of 256-character slots.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

inline constexpr int PARAM_COUNT = 14;
inline constexpr std::size_t PARAM_SIZE = 256;  // one slot: at most 255 characters

// Slot n holds line n + 1 of ntparams.dat.
inline constexpr int PARAM_EXE_PATH = 0;       // main executables path
inline constexpr int PARAM_RESOURCE_PATH = 1;  // delivered resource data path
inline constexpr int PARAM_REFDATA_PATH = 2;   // delivered reference data path
inline constexpr int PARAM_GPR_DIR = 3;        // graphics-only project files path
inline constexpr int PARAM_PROJ_FILE_DIR = 4;  // location of the database's proj_file
inline constexpr int PARAM_LANGUAGE = 5;       // "english", "french" or "german"
inline constexpr int PARAM_PROJECT = 6;        // the last project name
inline constexpr int PARAM_DESIGN_FILE = 7;    // the last design file
inline constexpr int PARAM_RESERVED = 8;       // slots 8 to 11 and 13: carried unchanged
inline constexpr int PARAM_GPR_FILE = 12;      // selected graphics project file, empty for the default

inline constexpr int GPR_LINE_COUNT = 8;

using ParamSlot = std::array<char, PARAM_SIZE>;
using ParamTable = std::array<ParamSlot, PARAM_COUNT>;
using GprTable = std::array<ParamSlot, GPR_LINE_COUNT>;

// The slot's text up to its terminator.
std::string_view slot_text(const ParamSlot& slot);
// Copies the text into the slot when it fits (at most 255 characters); a text
// that does not fit leaves the slot unchanged and gives false.
bool set_slot(ParamSlot& slot, std::string_view text);

// Replaces every slot that is empty or begins with a blank by "-", so that each
// value keeps its position among a driver's arguments.
void dash_blank_slots(ParamTable& params);
