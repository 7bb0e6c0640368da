// The conversion driver: one form definition image converted between its
// file form (the input side of the context) and the definition tables (the
// output side), section by section, with a new header.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/fields/record_walkers.h"
#include "forms/engine/formdefs/formdefs.h"
#include "forms/engine/formdefs/sections/pools.h"

namespace formdefs {

inline constexpr uint8_t kHeaderOnly = 1;
inline constexpr uint8_t kSectionsOnly = 2;
inline constexpr uint8_t kHeaderAndSections = 3;

// Converts what `settings->parts` names. With parts 2 the converted header
// comes from `header_block` (its size the header's length), which is freed
// once the header is placed. 0 or warning bits; a negative code (recorded)
// on failure, the output blocks placed so far left for fcmfree.
int32_t fcconvert(ConvSettings* settings, FormDefContext* context, MemBlock* header_block, FormDefError* error);

// Converts one section of conversion kind `kind` (not the filler) from the
// trimmed input into `output`; 0, warning bits or a negative code; -901
// for a kind outside 1 to 18.
int32_t convert_section_kind(uint8_t kind, const uint8_t* input, uint32_t length, WalkOutput* output,
                             ConvSettings* settings, FormDefContext* context, FormDefError* error, PoolWork* work);

// The four summary values of the converted output (section 9 present),
// written into the output header: 0, or -903 when a walk finds no end or a
// reference past its section.
int32_t fcsummary(FormDefContext* context, ConvSettings* settings, const uint32_t* new_offsets,
                  const uint32_t* old_offsets, FormDefError* error);

}  // namespace formdefs
