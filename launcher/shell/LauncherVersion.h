#pragma once
#include <string>

namespace launcher {

// The data version this launcher expects, compiled in from the build.
std::string productVersion();  // e.g. "2.002"
std::string privateBuild();    // e.g. "00003"

// Copies them into the shared library's version_no and private_no.
void loadVersion();

}  // namespace launcher
