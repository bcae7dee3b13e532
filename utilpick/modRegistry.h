// Program-wide data of utilpick, and the test for an installed MicroStation.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace modRegistry {

// True when one of MicroStation's install keys exists; set once at start-up by
// CheckMicroStationInstalled and read while the tool list is built.
extern bool MicroStationPresent;

// The recent projects: entries 1 to ProjectCount, oldest first (entry 0 is not used).
inline constexpr int kMaxProjects = 25;
extern std::array<std::string, kMaxProjects + 1> ProjectList;
extern std::int16_t ProjectCount;

// Sets MicroStationPresent: only whether a key opens, in either registry view,
// counts; no value is read.
void CheckMicroStationInstalled();

}  // namespace modRegistry
