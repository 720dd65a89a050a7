#pragma once
#include <cstdint>

namespace hub {

// Start-up of the library: fills every blank global with its default and
// resets the trace and message state. The host calls it once, with its own
// source name and line, before any table routine.
void hub_init1(const char* sourceName, std::uint32_t line);

}  // namespace hub
