// The list and record-with-text sections: heads with lists of records
// (sections 20, 34, 61 and the six- and eight-list sections), string tables
// (34, 61), records each followed by a text (22 and 38 to 62) and the
// extended six-list form of PMD-layout files.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/fields/record_walkers.h"
#include "forms/engine/formdefs/formdefs.h"

namespace formdefs {

// A head converted once, then the section's lists.
int32_t fcwalklists(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                    FormDefContext* context, FormDefError* error);
// Sections 34 and 61: the lists, then the 0x00-ended strings their elements
// address, each entry rewritten with its string's new offset.
int32_t fcwalkstrings(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                      FormDefContext* context, FormDefError* error);
// Records each followed by a text whose length the record gives; moved
// records are re-measured and the references of sections 37, 55 and 56 to
// them follow them.
int32_t fcwalktextrecs(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                       FormDefContext* context, FormDefError* error);
// The extended six-list form: list lengths and offsets rewritten.
int32_t fcwalksixlists(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                       FormDefContext* context, FormDefError* error);

}  // namespace formdefs

namespace formdefs {

// Kind 15, section 22: records with texts in PMD-layout files, a head and
// 8-byte elements in older files.
int32_t fcwalksection22(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                        FormDefContext* context, FormDefError* error);
// Kind 17, the six-list section: the extended form in PMD-layout files whose
// converted header byte 10 is not 0, the lists form otherwise.
int32_t fcwalksixlistsection(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                             FormDefContext* context, FormDefError* error);

}  // namespace formdefs
