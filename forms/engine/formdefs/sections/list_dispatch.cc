// The walkers of conversion kinds 15 and 17, chosen by the file's layout.
#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/sections/lists.h"

namespace formdefs {

int32_t fcwalksection22(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                        FormDefContext* context, FormDefError* error) {
  return pmd_file(settings) ? fcwalktextrecs(input, length, output, settings, context, error)
                            : fcwalkheaded(input, length, output, settings, context, error);
}

int32_t fcwalksixlistsection(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                             FormDefContext* context, FormDefError* error) {
  return pmd_file(settings) && header_byte(context, 10) != 0
             ? fcwalksixlists(input, length, output, settings, context, error)
             : fcwalklists(input, length, output, settings, context, error);
}

}  // namespace formdefs
