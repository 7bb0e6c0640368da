// Plays the file utility window program for the attribute command: a
// program named filetoolwin that exports AttrDisplayText, which shows the
// report it is given (here: on standard output, between markers) and
// answers 0 as the closed dialog does. Its arguments are the command's.
#include <cstdint>
#include <cstdio>

#include "files/tools/filetools.h"

extern "C" __attribute__((visibility("default"))) int32_t AttrDisplayText(uint32_t, const char* text) {
  std::printf("[dialog]%s[end]", text);
  return 0;
}

int main(int count, char** arguments) { return FU1ATTR(count - 1, arguments + 1) == 0 ? 0 : 1; }
