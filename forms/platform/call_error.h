// The Windows error number of the calling thread's last wrapped call. The
// wrapped services (platform/os, platform/gdi, CUPS) report errno numbers or
// their own results; each member sets the number here the way the original
// system's last error would read.
#pragma once

#include <cstdint>

namespace printplatform {

uint32_t call_error();
void set_call_error(uint32_t code);
// The platform layer's last error (an errno number) as a Windows number.
void set_call_error_from_system();

}  // namespace printplatform
