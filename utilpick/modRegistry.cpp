/*
 * Holds the program-wide data and sets the MicroStation flag from the registry test.
 */
#include "modRegistry.h"

#include "common/microstation_key.h"

namespace modRegistry {

bool MicroStationPresent = false;
std::array<std::string, kMaxProjects + 1> ProjectList;
std::int16_t ProjectCount = 0;

void CheckMicroStationInstalled() { MicroStationPresent = has_microstation_key() != 0; }

}  // namespace modRegistry
