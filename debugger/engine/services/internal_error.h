// The internal-error exit: an impossible state or a broken argument ends the
// current call with result -1 after the code reached the front end's message
// procedure as message 9999. Codes are five digits; the first three name the
// area (128 code tables, 161-167 services, 170-179 records, ...).
#pragma once

#include <cstdint>

namespace debugengine {

inline constexpr uint16_t kInternalErrorMessage = 9999;

[[noreturn]] void svc_abort(uint16_t code);

}  // namespace debugengine
