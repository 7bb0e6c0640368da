// Pieces the list walkers share: the end mark of a list, the list texts
// and the trailing 0xFF bytes of a section.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/fields/section_access.h"

namespace formdefs {

// True when four 0xFF bytes, a list's end mark, lie at `at`.
inline bool list_end(const uint8_t* input, uint32_t length, uint32_t at) {
  return length - at >= 4 && input[at] == 0xFF && input[at + 1] == 0xFF && input[at + 2] == 0xFF &&
         input[at + 3] == 0xFF;
}

// The list text at `*at`: by the list-text class a national or alnum text
// of 16 bytes, or (class 0xC0) a 2-byte prefix of class and width before
// it. `mixed_class` is the prefix class that means mixed (0 none). With
// `remeasure` the converted length replaces the prefix's width byte.
int32_t list_text(const uint8_t* input, uint32_t length, uint32_t* at, WalkOutput* output, ConvSettings* settings,
                  FormDefError* error, uint8_t mixed_class, bool remeasure);

// Drops trailing 0xFF bytes of the output since `start`.
inline void drop_trailing_ff(WalkOutput* output, uint32_t start) {
  while (output->produced > start && output->data[output->produced - 1] == 0xFF) --output->produced;
}

}  // namespace formdefs
