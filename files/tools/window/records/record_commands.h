// The record window's entry commands, registered by name with the window
// program: FU1BROWS shows the records of a file, FU1EDIT changes them,
// FU1EXTND adds records at its end. Arguments as the command line gives
// them. FU1BROWS answers 0 or the first failing step's result; FU1EDIT and
// FU1EXTND the first failing step's result, else 0 when the window was
// left through its Exit command, else -1.
#pragma once

#include <cstdint>

namespace filetoolwin {

int32_t FU1BROWS(int32_t count, char** arguments);
int32_t FU1EDIT(int32_t count, char** arguments);
int32_t FU1EXTND(int32_t count, char** arguments);

}  // namespace filetoolwin
