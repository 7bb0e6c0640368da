// The converter of each conversion kind of the section directory.
#include "forms/engine/formdefs/driver/conversion_driver.h"
#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/sections/lists.h"

namespace formdefs {
namespace {

using PoolStep = int32_t (*)(const uint8_t*, uint32_t, WalkOutput*, ConvSettings*, FormDefContext*, FormDefError*,
                             PoolWork*);

// Runs the two passes of a pool section over the same input, collect before convert, with the
// shared work area between them. The count is reset first because one PoolWork serves all pool
// sections of a call and would otherwise still hold the previous section's entries. A negative
// collect result stops the section; other collect results are dropped, so warning bits come from
// the convert pass.
int32_t convert_pool(PoolStep collect, PoolStep convert, const uint8_t* input, uint32_t length, WalkOutput* output,
                     ConvSettings* settings, FormDefContext* context, FormDefError* error, PoolWork* work) {
  work->count = 0;
  const int32_t collected = collect(input, length, output, settings, context, error, work);
  if (collected < 0) return collected;
  return convert(input, length, output, settings, context, error, work);
}

}  // namespace

// Picks the converter by kind and passes its result through unchanged. The converters get the
// section number and type mask through the settings, so convert_one must have filled those in for
// this section. Only the pool kinds 5, 6, 7 and 11 use the work area.
int32_t convert_section_kind(uint8_t kind, const uint8_t* input, uint32_t length, WalkOutput* output,
                             ConvSettings* settings, FormDefContext* context, FormDefError* error, PoolWork* work) {
  switch (kind) {
    case 1: {
      const uint8_t layout = context->directory[settings->section].layout;
      const uint16_t size = context->layouts[layout].size;
      // Checked before the division below, which a record size of 0 would break.
      if (layout == 0 || size == 0) return refuse(error);
      // The record count rounds down: 50 bytes of 12-byte records give 4.
      return fcwalkarray(input, length, output, layout, length / size, settings, context, error);
    }
    case 2: return fcwalkvariant(input, length, output, settings, context, error);
    case 3: return fcwalkheaded(input, length, output, settings, context, error);
    case 4: return fcwalklists(input, length, output, settings, context, error);
    case 5: return convert_pool(fccollecttexts, fcconvtexts, input, length, output, settings, context, error, work);
    case 6: return convert_pool(fccollectpool15, fcconvpool15, input, length, output, settings, context, error, work);
    case 7: return convert_pool(fccollectpool19, fcconvpool19, input, length, output, settings, context, error, work);
    case 8: return fcconvnames(input, length, output, settings, context, error);
    case 9: return fcconvrows(input, length, output, settings, context, error);
    case 11: return convert_pool(fccollectpool30, fcconvpool30, input, length, output, settings, context, error, work);
    case 12: return fcconvtext31(input, length, output, settings, context, error);
    case 13: return fcwalkgroupdir(input, length, output, settings, context, error);
    case 14: case 18: return fcwalkstrings(input, length, output, settings, context, error);
    case 15: return fcwalksection22(input, length, output, settings, context, error);
    case 16: return fcwalktextrecs(input, length, output, settings, context, error);
    case 17: return fcwalksixlistsection(input, length, output, settings, context, error);
    // Kind 10 ends here too, because the driver pads the filler without calling a converter.
    default: return refuse(error, kInvalidRequest);
  }
}

}  // namespace formdefs
