/*
 * Looks up key kinds in one constant table by linear search, from the caller's type code or the
 * internal kind. The entry found carries the limits that the length check then applies. Two
 * switches take a caller's code kind to the engine's, and that to a character mode.
 */
#include "sort/collator/key_kinds.h"

namespace recordcollator {
namespace {

// The separate-sign kinds allow 2 to 64 bytes: 1 to 63 digits and a byte for the sign.
constexpr KeyKindInfo kKinds[] = {
    {161, kKindBytes, 1, 16382, false},
    {162, kKindZonedTrailing, 1, 63, true},
    {163, kKindZonedLeadingSeparate, 2, 64, true},
    {164, kKindZonedTrailingSeparate, 2, 64, true},
    {165, kKindZonedLeading, 1, 63, true},
    {173, kKindUnsignedLittleEndian, 1, 16382, false},
    {193, kKindMasked, 1, 1, false},
    {194, kKindSignedBigEndian, 1, 16382, true},
    {195, kKindFloat, 4, 8, false},
    {197, kKindPacked, 1, 32, true},
    {198, kKindUnsignedBytes, 1, 16382, false},
    {199, kKindSignedLittleEndian, 1, 16382, true},
    {202, kKindCollated, 1, 16382, false},
    {213, kKindUtf16Little, 1, 16382, false},
    {214, kKindUtf16Big, 1, 16382, false},
};

}  // namespace

const KeyKindInfo* kind_of_type_code(uint8_t type_code) {
  for (const auto& info : kKinds) {
    if (info.type_code == type_code) return &info;
  }
  return nullptr;
}

const KeyKindInfo* info_of_kind(uint16_t kind) {
  for (const auto& info : kKinds) {
    if (info.kind == kind) return &info;
  }
  return nullptr;
}

bool key_length_allowed(const KeyKindInfo& info, uint32_t length) {
  // The table's range alone would let 5, 6 and 7 through.
  if (info.kind == kKindFloat) return length == 4 || length == 8;
  return length >= info.min_length && length <= info.max_length;
}

uint8_t engine_code_kind(uint8_t caller_code_kind) {
  switch (caller_code_kind) {
    case 236: return 0;
    case 237: return 1;
    case 238: return 2;
    case 239: return 4;
    // character_mode() has no case for 255, so it yields nullopt.
    default: return 255;
  }
}

std::optional<uint8_t> character_mode(uint8_t engine_code_kind) {
  switch (engine_code_kind) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 4;
    case 4: return 5;
    default: return std::nullopt;
  }
}

}  // namespace recordcollator
