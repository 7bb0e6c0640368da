// File names of modules are compared without regard to case, as the engine
// names them as the user typed them.
#pragma once

#include <strings.h>

namespace dbgtarget {

inline bool same_file_name(const char* a, const char* b) {
  return a != nullptr && b != nullptr && strcasecmp(a, b) == 0;
}

}  // namespace dbgtarget
