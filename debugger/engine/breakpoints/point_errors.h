// Internal error codes of the points' bookkeeping.
#pragma once

#include <cstdint>

namespace debugengine {

// The codes run without a gap from 13601 to 13611 and no two are alike, so a number points to one
// broken assumption in the points' bookkeeping; a new code needs a number of its own.
inline constexpr uint16_t kBadPointKind = 13601;
inline constexpr uint16_t kBadPointWhere = 13602;
inline constexpr uint16_t kCounterPastMaximum = 13603;
inline constexpr uint16_t kCounterBelowZero = 13604;
inline constexpr uint16_t kUnregisteredId = 13605;
inline constexpr uint16_t kPinnedTwice = 13606;
inline constexpr uint16_t kNoDeferredUse = 13607;
inline constexpr uint16_t kNothingToUnlink = 13608;
inline constexpr uint16_t kNoSetUse = 13609;
inline constexpr uint16_t kNullProgram = 13610;
inline constexpr uint16_t kBadErrorCategory = 13611;

}  // namespace debugengine
