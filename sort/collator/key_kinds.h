// The key kinds the engine knows: the caller's key type codes, the internal
// kind each maps to, the lengths each kind allows, and the character mode
// that a record's character code kind gives the zoned decimal kinds.
#pragma once

#include <cstdint>
#include <optional>

namespace recordcollator {

enum KeyKind : uint16_t {
  kKindBytes = 0x0001,            // unsigned bytes
  kKindPacked = 0x0002,           // packed decimal, sign nibble last
  kKindZonedTrailing = 0x0008,    // zoned, sign overpunched on the last byte
  kKindSignedBigEndian = 0x0020,
  kKindSignedLittleEndian = 0x0021,
  kKindUnsignedBytes = 0x0040,    // compares as kKindBytes
  kKindUnsignedLittleEndian = 0x0041,
  kKindFloat = 0x0081,            // IEEE single or double, least significant byte first
  kKindZonedLeadingSeparate = 0x0082,
  kKindZonedLeading = 0x0084,     // zoned, sign overpunched on the first byte
  kKindZonedTrailingSeparate = 0x0088,
  kKindCollated = 0x2000,         // bytes weighted by the caller's table
  kKindUtf16Little = 0x2100,
  kKindUtf16Big = 0x2200,
  kKindMasked = 0x4000,           // one byte under a bit mask
};

struct KeyKindInfo {
  uint8_t type_code;    // the caller's key type code
  uint16_t kind;
  uint16_t min_length;
  uint16_t max_length;
  bool is_signed;
};

// Nothing for a type code the engine does not know.
const KeyKindInfo* kind_of_type_code(uint8_t type_code);
const KeyKindInfo* info_of_kind(uint16_t kind);
// Whether `length` is allowed for the kind (floating point: 4 or 8 only).
bool key_length_allowed(const KeyKindInfo& info, uint32_t length);

// The engine's code kind of the file block (0, 1, 2, 4 for the caller's
// 236-239, 255 otherwise) from the caller's code kind.
uint8_t engine_code_kind(uint8_t caller_code_kind);
// The character mode (0, 2, 4, 5) of an engine code kind; nothing when the
// engine refuses the code kind.
std::optional<uint8_t> character_mode(uint8_t engine_code_kind);

}  // namespace recordcollator
