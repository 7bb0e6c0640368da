// The leaf conversions behind ExZqCodStrConv and the converter entries.
// Each writes into an output of known room (its terminator included; the
// caller's own buffers have room without limit), in the byte order asked
// for, and sets the two counts of its part.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printplatform {

inline constexpr int32_t kNotProvided = -1;
inline constexpr int32_t kUnrepresentable = -2;
inline constexpr int32_t kSubstituteFailed = -3;
inline constexpr int32_t kNothingProduced = -4;
inline constexpr int32_t kNotRegistered = -5;

struct Substitution {
  const uint8_t* text = nullptr;
  size_t length = 0;
  bool empty() const { return text == nullptr || length == 0; }
};

struct Output {
  uint8_t* bytes;
  size_t room;  // bytes that may be written, the terminator included
};
inline constexpr size_t kUnbounded = SIZE_MAX;

struct Counts {
  uint32_t produced = 0;
  uint32_t consumed = 0;
};

// UCS-2 order codes: 7 the platform's (little-endian), 6 the other.
inline bool native_order(uint8_t order) { return order == 7; }

inline void put_unit(uint8_t* at, uint16_t unit, bool native) {
  at[native ? 0 : 1] = static_cast<uint8_t>(unit);
  at[native ? 1 : 0] = static_cast<uint8_t>(unit >> 8);
}
inline uint16_t get_unit(const uint8_t* at, bool native) {
  return static_cast<uint16_t>(native ? at[0] | at[1] << 8 : at[0] << 8 | at[1]);
}

// System code (the ANSI code page) and UCS-2.
int32_t system_to_ucs2(const uint8_t* source, size_t length, bool native, Output out, Counts& counts);
int32_t ucs2_to_system(const uint8_t* source, size_t length, bool native, Substitution substitution, Output out,
                       Counts& counts);

// UTF-8 and UCS-2.
int32_t ucs2_to_utf8(ExZqTbl* context, const uint8_t* source, size_t length, bool native, Output out,
                     Counts& counts);
int32_t utf8_to_ucs2(const uint8_t* source, size_t length, bool native, Output out, Counts& counts);
int32_t utf8_to_ucs2_substituting(const uint8_t* source, size_t length, bool native, Substitution substitution,
                                  Output out, Counts& counts);

// Extended Unicode and UCS-2.
int32_t ucs2_to_extended(ExZqTbl* context, const uint8_t* source, size_t length, bool native, Output out,
                         Counts& counts);
int32_t extended_to_ucs2(ExZqTbl* context, const uint8_t* source, size_t length, bool native, Output out,
                         Counts& counts);

// Library conversion to UCS-2 through the slot of `key`.
int32_t library_to_ucs2(ExZqTbl* context, uint32_t key, const uint8_t* source, size_t length, bool native,
                        Substitution substitution, Output out, Counts& counts);

// A UCS-2 source in the other byte order, copied into `area` and swapped
// there; null when it does not fit.
const uint8_t* native_copy(uint8_t* area, const uint8_t* source, size_t length);

// Walks the units of a UCS-2 source, in the platform order (a source in
// the other order is swapped in the swap area first). `write(units, count,
// at)` writes the element of the next unit, or of the pair when `count` is
// 2 and the two units form a surrogate pair, and returns the units it took
// and the new output position. Fewer than `widest` bytes of room before the
// next element end the walk with -4 and counts 0; the output ends with one
// zero byte.
template <typename Write>
int32_t write_units(ExZqTbl* context, const uint8_t* source, size_t length, bool native, Output out, size_t widest,
                    Counts& counts, Write&& write) {
  counts = {};
  if (length == 0) return 0;
  if (!native) {
    source = native_copy(reinterpret_cast<uint8_t*>(context->conversion_areas[0]), source, length);
    if (source == nullptr) return kNothingProduced;
  }
  const size_t units = length / 2;
  uint8_t* at = out.bytes;
  const uint8_t* const end = out.room == kUnbounded ? nullptr : out.bytes + out.room - 1;
  for (size_t i = 0; i < units;) {
    if (end != nullptr && static_cast<size_t>(end - at) < widest) {
      counts = {};
      return kNothingProduced;
    }
    const uint16_t pair[2] = {get_unit(source + 2 * i, true),
                              i + 1 < units ? get_unit(source + 2 * (i + 1), true) : uint16_t{0}};
    const bool surrogates = pair[0] >= 0xD800 && pair[0] <= 0xDBFF && i + 1 < units && pair[1] >= 0xDC00 &&
                            pair[1] <= 0xDFFF;
    i += write(pair, surrogates ? 2 : 1, at);
  }
  *at = 0;
  counts.produced = static_cast<uint32_t>(at - out.bytes);
  counts.consumed = static_cast<uint32_t>(units * 2);
  return 0;
}

// A leaf of one UCS-2 side behind an exported converter entry: the byte
// order code of that side, the counts written out.
using Ucs2Leaf = int32_t (*)(ExZqTbl* context, const uint8_t* source, size_t length, bool native, Output out,
                             Counts& counts);
int32_t run_leaf(Ucs2Leaf leaf, ExZqTbl* context, uint8_t* target, const uint8_t* source, int32_t length,
                 uint8_t order, uint32_t* produced, uint32_t* consumed);

// Two leaves through the intermediate area: step one into the area in the
// platform order, step two from it into the output.
template <typename First, typename Second>
int32_t chained(ExZqTbl* context, size_t length, Counts& counts, First&& first, Second&& second) {
  counts = {};
  if (length == 0) return 0;
  uint8_t* area = reinterpret_cast<uint8_t*>(context->conversion_areas[1]);
  Counts one;
  const int32_t r1 = first(Output{area, kConversionAreaSize}, one);
  Counts two;
  const int32_t r2 = second(static_cast<const uint8_t*>(area), static_cast<size_t>(one.produced), two);
  counts.produced = two.produced;
  counts.consumed = one.consumed;
  return r2 != 0 ? r2 : r1;
}

}  // namespace printplatform
