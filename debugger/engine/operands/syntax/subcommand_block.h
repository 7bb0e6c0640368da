// The subcommand parameter block of the front end: the subcommand text and
// the tokens the front end split it into. Token 0 is the positional operand
// (offset 0: none); tokens 1 to n-1 are the keyword operands. The text
// pointer is native here; the remote layer packs the block for the wire.
#pragma once

#include <cstddef>
#include <cstdint>

namespace debugengine {

struct subcmd_token {
  uint16_t offset;  // from the text's first byte
  uint16_t length;  // bit 15: a token the front end failed to read
};

struct subcmd_block {
  const char* text;  // NUL-terminated
  uint16_t form;     // 3
  uint16_t count;    // n >= 1
  subcmd_token tokens[1];  // `count` of them
};

inline constexpr uint16_t kBlockForm = 3;
inline constexpr uint16_t kTokenUnread = 0x8000;

inline constexpr size_t subcmd_block_size(size_t count) {
  return offsetof(subcmd_block, tokens) + count * sizeof(subcmd_token);
}

}  // namespace debugengine
