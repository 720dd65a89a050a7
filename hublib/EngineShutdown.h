#pragma once
#include <functional>

namespace hub {

// Steps that flush and close the host's engines before the library ends the
// program on a fatal error, so that no record written so far is lost. Each
// step is kept under a key (the engine object) until it is removed.
void addShutdownStep(const void* key, std::function<void()> step);
void removeShutdownStep(const void* key);
// Runs every step, in the order they were added.
void shutdownEngines();

}  // namespace hub
