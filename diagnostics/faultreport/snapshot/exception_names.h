// The standard names of the exception codes the report shows.
#pragma once

#include <cstdint>

namespace faultreport {

// "EXCEPTION_..." for the 21 known codes, else "UNDEFINED_EXCEPTION".
const char* exception_name(uint32_t code);

}  // namespace faultreport
