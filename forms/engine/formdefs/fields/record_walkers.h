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

namespace formdefs {

// A head and a counted run of elements per record (sections 3, 12, 22, 23,
// 24, 33, 35, 40, 55, 56, 59, 69, 70); the count comes from the converted
// head. Records of sections 12, 23 and 24 end with a 2-byte terminator,
// written as 0xFFFF. Group bodies of files without the PMD layout are
// widened to the 28-byte memory head on reads and narrowed on writes. A
// count or record that would pass the section gives -903.
int32_t fcwalkheaded(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                     FormDefContext* context, FormDefError* error);

// The group directory: 8-byte entries (a 6-character name and the offset
// of the group's body in section 12), `length` / 8 of them; in files
// without the PMD layout the offsets follow the bodies' change of size.
int32_t fcwalkgroupdir(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                       FormDefContext* context, FormDefError* error);

}  // namespace formdefs
