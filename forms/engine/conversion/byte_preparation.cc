/*
 * Readies one text for byte_path, which blanks zero bytes first, may then join blank pairs, and
 * may take the result of an EUC writer as its own. The first two steps overwrite bytes in the
 * caller's buffer and keep its length, while the EUC writers leave their source alone and return a
 * new, possibly longer text. No state outlives a call.
 */
#include "forms/engine/conversion/byte_preparation.h"

#include "forms/engine/conversion/record_conversion.h"
#include "platform/codesets/shift_jis.h"

namespace formengine {
namespace {

constexpr uint8_t kShiftOut = 0x28;   // start of double-byte text in YMK
constexpr uint8_t kShiftIn = 0x29;

// The length of the character at `at` (1 or 2); in EBCDIC the shift state
// tells single from double bytes and is kept by the caller. In line: it
// is taken for every character of every field's text.
[[gnu::always_inline]] inline size_t character_length(uint8_t kind, const ByteText& text, size_t at, bool double_state) {
  const uint8_t byte = text[at];
  size_t length = 1;
  if (kind == kKindShiftJis) {
    length = shift_jis_lead(byte) ? 2 : 1;
  } else if (is_euc_kind(kind)) {
    if (byte == 0x8F) length = 3;
    else if (byte >= 0x80) length = 2;
  } else if (is_ebcdic_kind(kind)) {
    length = double_state && byte != kShiftIn ? 2 : 1;
  }
  // A character cut off by the end of the text counts just the bytes left, so a caller adding the
  // result cannot step past the end: an EUC 0x8F at index 9 of 10 bytes gives 1, not 3.
  return at + length <= text.size() ? length : text.size() - at;
}

}  // namespace

void blank_zero_bytes(uint8_t kind, ByteText& text) {
  const uint8_t blank = is_ebcdic_kind(kind) ? 0x40 : 0x20;
  for (uint8_t& byte : text) {
    if (byte == 0) byte = blank;
  }
}

void join_blank_pairs(uint8_t kind, ByteText& text) {
  const bool ebcdic = is_ebcdic_kind(kind);
  const uint8_t blank = ebcdic ? 0x40 : 0x20;
  const uint8_t first = kind == kKindShiftJis ? 0x81 : 0xA1;
  const uint8_t second = kind == kKindShiftJis ? 0x40 : 0xA1;
  bool double_state = false;
  for (size_t at = 0; at < text.size();) {
    const size_t length = character_length(kind, text, at, double_state);
    // The length above was taken under the old state, so a shift-out counts as one byte and pairs
    // start after it.
    if (ebcdic && text[at] == kShiftOut) double_state = true;
    if (ebcdic && text[at] == kShiftIn) double_state = false;
    if (length == 1 && text[at] == blank && at + 1 < text.size() && text[at + 1] == blank &&
        character_length(kind, text, at + 1, double_state) == 1) {
      // Three Shift JIS blanks 0x20 0x20 0x20 become 0x81 0x40 0x20: the third has no partner and
      // stays.
      text[at] = first;
      text[at + 1] = second;
      at += 2;
      continue;
    }
    at += length;
  }
}

ByteText with_euc_prefixes(uint8_t mode, const ByteText& text) {
  ByteText out;
  out.reserve(text.size() * 2);
  for (size_t at = 0; at < text.size(); ++at) {
    const uint8_t byte = text[at];
    if (mode == kModeHalfWidth) {
      if (byte >= 0x80) out.push_back(0x8E);
      out.push_back(byte);
      continue;
    }
    if (mode == kModeCharControl && (byte == 0x8E || byte == 0x8F) && at + 1 < text.size()) {
      // Already a single-shift sequence: kept whole.
      const size_t length = byte == 0x8F ? 3 : 2;
      for (size_t i = 0; i < length && at < text.size(); ++i) out.push_back(text[at++]);
      // The copy loop is already past the sequence, and the outer loop steps once more.
      --at;
      continue;
    }
    if (mode == kModeCharControl && byte >= 0x80 && at + 1 < text.size()) {
      const uint8_t next = text[++at];
      // 0xB0 0x21 comes out as 0x8F 0xB0 0xA1; a high byte ending the text has no partner and is
      // copied unchanged below.
      if (next < 0x80) {
        out.push_back(0x8F);
        out.push_back(byte);
        out.push_back(static_cast<uint8_t>(next | 0x80));
      } else {
        out.push_back(byte);
        out.push_back(next);
      }
      continue;
    }
    out.push_back(byte);
  }
  return out;
}

ByteText shift_jis_as_euc(const ByteText& text) {
  ByteText out;
  out.reserve(text.size() * 2);
  for (size_t at = 0; at < text.size(); ++at) {
    const uint8_t byte = text[at];
    if (byte < 0x80) {
      out.push_back(byte);
    } else if (byte >= 0xA1 && byte <= 0xDF) {
      out.push_back(0x8E);
      out.push_back(byte);
    } else if (shift_jis_lead(byte) && byte <= 0xEF && at + 1 < text.size() && text[at + 1] >= 0x40 &&
               text[at + 1] <= 0xFC && text[at + 1] != 0x7F) {
      uint8_t row, cell;
      platform::codesets::sjis_to_jis(byte, text[++at], row, cell);
      out.push_back(static_cast<uint8_t>(row | 0x80));
      out.push_back(static_cast<uint8_t>(cell | 0x80));
    } else {
      // The second byte goes with its broken lead, so 0x81 0x20 yields one substitute and no stray
      // blank.
      if (shift_jis_lead(byte) && at + 1 < text.size()) ++at;
      out.push_back(0xA1);
      out.push_back(0xB2);
    }
  }
  return out;
}

}  // namespace formengine
