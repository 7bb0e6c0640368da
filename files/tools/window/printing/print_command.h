// The window program's dump print command (registered as "FU1PRINT"):
// argument vector as from the print dialog, 0, -1 or the first failing
// step's result.
#pragma once

#include <cstdint>

extern "C" int32_t FU1PRINT(int32_t count, char** arguments);
