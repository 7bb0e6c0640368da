// The modules the process has loaded: the program and every shared object
// the dynamic linker lists, with where each lies in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace printjournal {

struct LoadedModule {
  std::string file;        // the program's path for the program itself
  uintptr_t base = 0;      // where its lowest segment is loaded
  uint32_t size = 0;       // from the lowest segment's start to the end of the highest
  uintptr_t entry = 0;     // its entry point; 0 when it has none
};

std::vector<LoadedModule> loaded_modules();

}  // namespace printjournal
