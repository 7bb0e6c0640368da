// The last operating-system error of the calling thread, as a number that
// messages show in hexadecimal ("CODE=0x%x").
#pragma once

#include <cstdint>

namespace platform::os {

uint32_t last_error();
void set_last_error(uint32_t code);

}  // namespace platform::os
