// Group bodies of files without the PMD layout: the file stores an 8-byte
// head where memory holds 28 bytes, so every reference into section 12
// moves by 20 bytes for each body before it.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/formdefs.h"

namespace formdefs {

inline constexpr uint32_t kFileBodyHead = 8;
inline constexpr uint32_t kMemoryBodyHead = 28;
inline constexpr uint32_t kBodyHeadGrowth = kMemoryBodyHead - kFileBodyHead;

// The reference `value` into section 12 (the input's bodies) as it reads on
// the output side; bit 15 is set aside and put back when `flagged` (the
// group directory's). A value that is 0 or lands on no body start becomes 0.
uint16_t move_body_reference(uint16_t value, bool flagged, const ConvSettings* settings,
                             const FormDefContext* context);

}  // namespace formdefs
