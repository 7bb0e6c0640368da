// The walkers of record sections: each hands every record of a section to
// the record converter, the input advancing by the layout size and the
// output by the converted length.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/formdefs.h"

namespace formdefs {

// Where a walk writes: the output position and the bytes left there; the
// walk's total output comes back in `produced`.
struct WalkOutput {
  uint8_t* data;
  uint32_t capacity;
  uint32_t produced;
};

// `count` equal records of layout `layout` from the `length` bytes at
// `input`. A record that would pass the input gives -903.
int32_t fcwalkarray(const uint8_t* input, uint32_t length, WalkOutput* output, int32_t layout, uint32_t count,
                    ConvSettings* settings, FormDefContext* context, FormDefError* error);

// Records led by their length byte: the section's base layout, then the
// variant its length chooses. A length outside the section's listed ones,
// or a record that would pass the input, gives -903.
int32_t fcwalkvariant(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                      FormDefContext* context, FormDefError* error);

}  // namespace formdefs
