// The size of the conversion driver's sort work table: the most references
// that one of the four pools (texts of section 11, entries of section 15,
// values of section 19, texts of section 30) can collect from the input
// image. The count is a bound the collectors never pass, so it is taken
// from the places that can hold a reference rather than from the
// references themselves: every item list entry (16 bytes) names at most one
// text or one attribute record, an attribute record at most one entry of
// section 15, one record of section 18 (up to three values of section 19)
// and one text of section 30; a record of section 13 that names a pool
// entry is at least 20 bytes long, and one of section 16 is 12. Each pool
// counts from 1, the texts of section 30 from 4 (the head's texts).
#include <algorithm>

#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {

namespace {

constexpr uint32_t kItemEntrySize = 16;
constexpr uint32_t kShortestPoolRecord13 = 20;
constexpr uint32_t kRecord16Size = 12;
constexpr uint32_t kValuesPerRecord18 = 3;

}  // namespace

int32_t fccountrefs(FormDefContext* context, ConvSettings*) {
  const SectionEntry* input = context->entries;
  uint32_t items = input[9].length / kItemEntrySize;
  uint32_t texts11 = 1 + items;
  uint32_t entries15 = 1 + items + input[13].length / kShortestPoolRecord13;
  uint32_t values19 = 1 + kValuesPerRecord18 * items;
  uint32_t texts30 = 4 + items + input[16].length / kRecord16Size;
  return static_cast<int32_t>(std::max({texts11, entries15, values19, texts30}));
}

}  // namespace formdefs
