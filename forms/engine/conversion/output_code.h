// The code type of a session's output (`zqccm061_code`): the code the
// device reports, unless that is Unicode and Unicode output cannot be had.
#pragma once

#include <cstdint>

#include "forms/engine/session/session_block.h"

namespace formengine {

inline constexpr uint8_t kOutputCodeUnavailable = 255;

// `device_code` is the code type the printer device answers. Unicode (16)
// stands on the PDF, XLSX and type-18 devices, for a Unicode session, on a
// platform with Unicode support, or with open option 0x00400000 on
// Windows 98 and Me; otherwise the failure is traced with the platform's
// answer and the result is 255.
uint8_t zqccm061_code(ZqErrCtx* ctx, Zelct* session, uint8_t device_code);

}  // namespace formengine
