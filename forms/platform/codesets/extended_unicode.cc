// Extended Unicode: ASCII as single bytes, every other UCS-2 unit as a
// four-byte escape (0xFF, kind, two bytes) whose kind also tells the
// character's width, a surrogate pair as two escapes.
#include "forms/platform/codesets/conversion_leaves.h"
#include "forms/platform/strings/character_class.h"
#include "forms/platform/text_services.h"
#include "platform/os/codepages/code_page_table.h"

namespace printplatform {
namespace {

// ucs2_to_extended writes single bytes only below 0x80, so 0xFF at the start of a character opens
// an escape. The same value also occurs inside escapes as filler, so text has to be walked from
// its start.
constexpr uint8_t kEscape = 0xFF;
// Every kind written here carries this bit, and extended_to_ucs2 refuses a kind without it.
constexpr uint8_t kKindBase = 0x20;
// Set in the kind of a narrow character. The decoder masks it out and does not use it.
constexpr uint8_t kNarrow = 0x80;

// The four-byte escape of one unit above 0x7F.
void unit_escape(const ExZqTbl* context, uint16_t unit, uint8_t* at) {
  const uint8_t low = static_cast<uint8_t>(unit), high = static_cast<uint8_t>(unit >> 8);
  const uint8_t width = unit_is_wide(context, unit) ? 0 : kNarrow;
  at[0] = kEscape;
  // A zero byte is replaced by 0xFF and the kind's low digit records which one it was, so these
  // escapes contain no zero byte. For wide units, U+3042 gives FF 21 42 30 and U+3000 gives FF 23
  // FF 30; a narrow U+00E9 gives FF A2 E9 FF. Both bytes cannot be zero, because the unit is above
  // 0x7F.
  if (low == 0) {
    at[1] = static_cast<uint8_t>(kKindBase | 3 | width);
    at[2] = 0xFF;
    at[3] = high;
  } else if (high == 0) {
    at[1] = static_cast<uint8_t>(kKindBase | 2 | width);
    at[2] = low;
    at[3] = 0xFF;
  } else {
    at[1] = static_cast<uint8_t>(kKindBase | 1 | width);
    at[2] = low;
    at[3] = high;
  }
}

}  // namespace

int32_t ucs2_to_extended(ExZqTbl* context, const uint8_t* source, size_t length, bool native, Output out,
                         Counts& counts) {
  // The 8 is the most bytes one call of the lambda writes, for a surrogate pair; it must grow if a
  // longer form is added.
  return write_units(context, source, length, native, out, 8, counts,
                     [context](const uint16_t* units, int count, uint8_t*& at) -> size_t {
                       const uint16_t u = units[0];
                       if (count == 2) {
                         const uint8_t pair[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                                                  static_cast<uint8_t>(units[1]),
                                                  static_cast<uint8_t>(units[1] >> 8)};
                         // The width belongs to the whole character, so both escapes of the pair
                         // get the same bit.
                         const uint8_t width = character_width(context, pair, kWidthKindPair) == 2 ? 0 : kNarrow;
                         // Kinds 4 and 5 mark the high and low surrogate, each stored low byte
                         // first. U+20BB7, the units D842 DFB7, becomes FF 24 42 D8 FF 25 B7 DF
                         // when its width is 2.
                         const uint8_t escape[8] = {kEscape, static_cast<uint8_t>(kKindBase | 4 | width),
                                                    pair[0],  pair[1],
                                                    kEscape, static_cast<uint8_t>(kKindBase | 5 | width),
                                                    pair[2],  pair[3]};
                         for (uint8_t b : escape) *at++ = b;
                         return 2;
                       }
                       if (u < 0x80) {
                         *at++ = static_cast<uint8_t>(u);
                       } else {
                         unit_escape(context, u, at);
                         at += 4;
                       }
                       return 1;
                     });
}

// Single bytes 0x80 to 0xFE that the system code classes as characters
// (half-width katakana) decode through the code page. A lead byte of the
// system code, and an escape of a kind without bit 0x20 or with bit 0x40,
// is undecodable (-2). An escape cut off by the end of the source stays
// unconsumed.
int32_t extended_to_ucs2(ExZqTbl* context, const uint8_t* source, size_t length, bool native, Output out,
                         Counts& counts) {
  counts = {};
  const platform::os::CodePageTable& table = platform::os::system_code_page();
  size_t in = 0, written = 0;
  int32_t result = 0;
  while (in < length) {
    const uint8_t b = source[in];
    uint16_t units[2];
    int count = 1;
    size_t step = 1;
    if (b != kEscape) {
      if (system_type(context, source + in, length - in) != kTypeSingle) {
        result = kUnrepresentable;
        break;
      }
      // ASCII keeps its value without a look at the code page; only the higher single bytes go
      // through the table.
      units[0] = b < 0x80 ? b : table.single[b];
    } else {
      // The result stays 0 for a cut-off escape, so a caller notices it only by a consumed count
      // below the length.
      if (length - in < 2) break;
      const uint8_t kind = source[in + 1];
      if ((kind & 0x20) == 0) {
        result = kUnrepresentable;
        break;
      }
      // A pair is read as one step of eight bytes. Offsets 4 and 5 hold the second escape's 0xFF
      // and kind, which add nothing to the two units.
      if ((kind & 0x0F) == 4) {
        if (length - in < 8) break;
        units[0] = static_cast<uint16_t>(source[in + 2] | source[in + 3] << 8);
        units[1] = static_cast<uint16_t>(source[in + 6] | source[in + 7] << 8);
        count = 2;
        step = 8;
      } else {
        if ((kind & 0x40) != 0) {
          result = kUnrepresentable;
          break;
        }
        if (length - in < 4) break;
        const uint8_t b2 = source[in + 2], b3 = source[in + 3];
        const uint8_t nibble = kind & 0x0F;
        // Kinds 2 and 3 drop the filler and put the zero byte back: FF 23 FF 30 gives 0x3000.
        // Other kinds join both bytes, low byte first.
        units[0] = nibble == 2 ? b2 : nibble == 3 ? static_cast<uint16_t>(b3 << 8) : static_cast<uint16_t>(b2 | b3 << 8);
        step = 4;
      }
    }
    // The extra 2 keeps space for the terminator. When room runs out, the units already written
    // are disowned by clearing both counts.
    if (out.room != kUnbounded && written + 2 * static_cast<size_t>(count) + 2 > out.room) {
      counts = {};
      return kNothingProduced;
    }
    for (int u = 0; u < count; ++u) put_unit(out.bytes + written + 2 * u, units[u], native);
    written += 2 * static_cast<size_t>(count);
    in += step;
  }
  // This also runs after an undecodable byte, so the text before it is terminated and counted.
  // With nothing written the target is left untouched.
  if (written > 0) out.bytes[written] = out.bytes[written + 1] = 0;
  counts.produced = static_cast<uint32_t>(written);
  counts.consumed = static_cast<uint32_t>(in);
  return result;
}

}  // namespace printplatform

using namespace printplatform;

// The unnamed pointer and integer are accepted but ignored.
PRINTPLATFORM_API int32_t ExZqCodStrUCS2ToExtUni(ExZqTbl* context, uint8_t* target, const uint8_t* source,
                                                 int32_t length, uint8_t order, const uint8_t*, int32_t,
                                                 uint32_t* produced, uint32_t* consumed) {
  return run_leaf(ucs2_to_extended, context, target, source, length, order, produced, consumed);
}

// As in the opposite direction, the two unnamed arguments have no effect; -2 comes back with the
// counts reached before the bad byte.
PRINTPLATFORM_API int32_t ExZqCodStrExtUniToUCS2(ExZqTbl* context, uint8_t* target, const uint8_t* source,
                                                 int32_t length, uint8_t order, const uint8_t*, int32_t,
                                                 uint32_t* produced, uint32_t* consumed) {
  return run_leaf(extended_to_ucs2, context, target, source, length, order, produced, consumed);
}
