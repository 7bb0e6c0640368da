// Attributes of an OPEN that several organizations read alike: the
// organization attribute (parameter 19: one byte, or a table of 287 to 542
// bytes that the open keeps a copy of and answers back) and the block
// parameters (11 to 14).
#pragma once

#include <cstdint>
#include <optional>

#include "files/manager/filekeeper.h"

namespace filekeeper {

inline constexpr FmResultCode kFmBadAttribute = 0x2794;
inline constexpr FmResultCode kFmBlockInconsistent = 0x2594;

struct OpenAttribute {
  uint32_t number;   // a one-byte attribute
  uint8_t* copy;     // a longer one, in a memory cell
  uint32_t length;   // 0 when the OPEN gave none
};

// Keeps parameter 19 of the current request: 0x2794 for a length other
// than 1 or 287 to 542, 0x6094 without memory for the copy.
FmResultCode keep_open_attribute(OpenAttribute& attribute);
void free_open_attribute(OpenAttribute& attribute);
// Adds parameter 19 as it was given to the answer being built.
void answer_open_attribute(const OpenAttribute& attribute);

// The largest block of the OPEN (parameter 12 in bytes or 14 in records
// of `record_size` bytes) and its check against the smallest (11 or 13):
// 0x2594 when both forms are given, a length passes 0xFFFF, or the
// smallest passes the largest.
FmResultCode read_block_parameters(uint32_t record_size, std::optional<uint32_t>& block_length);

}  // namespace filekeeper
