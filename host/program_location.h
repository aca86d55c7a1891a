// Where the running program lives, to find the driver and the assets that a
// package puts beside it.
#pragma once

#include <string>

// The folder of the running executable, or an empty string.
std::string ProgramFolder();
