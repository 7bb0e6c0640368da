// Whether memory can be read, without touching it: a check walks structures
// that damage may have pointed anywhere.
#pragma once

#include <cstddef>

namespace platform::os {

bool memory_readable(const void* address, std::size_t length);

}  // namespace platform::os
