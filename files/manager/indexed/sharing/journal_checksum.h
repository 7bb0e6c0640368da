// The checksum of the change journal's entries and head: CRC-32C (the
// Castagnoli polynomial, reflected, as iSCSI and ext4 use it), computed with
// the processor's CRC instruction where it has one. It only has to tell
// bytes a kill cut short, or bytes of an earlier interval, from whole ones.
#pragma once

#include <cstddef>
#include <cstdint>

namespace filekeeper::indexed {

// The state of a CRC-32C before any byte.
inline constexpr uint32_t kCrc32cStart = 0xFFFFFFFFu;

// `state` carried over `length` bytes; the checksum of what was fed is
// crc32c_value(state).
uint32_t crc32c_update(uint32_t state, const uint8_t* bytes, size_t length);
// The same by table, without the processor's instruction (what
// crc32c_update falls back on).
uint32_t crc32c_update_by_table(uint32_t state, const uint8_t* bytes, size_t length);
inline uint32_t crc32c_value(uint32_t state) { return ~state; }

}  // namespace filekeeper::indexed
