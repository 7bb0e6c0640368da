// The pooled sections (11, 15, 19, 30) and the sections with texts inside
// their records (21, 25 and 26, 31). A pool's collector gathers every
// reference into it in the sort work table; its converter sorts them by the
// offset they hold, converts each addressed value once, writes the values
// one after the other and rewrites every reference (and its length).
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/fields/record_walkers.h"
#include "forms/engine/formdefs/formdefs.h"

namespace formdefs {

// One entry of the sort work table: the fields are in sections already
// converted (or, for section 30's head, in the conversion buffer) and hold
// the output's byte order.
struct PoolReference {
  uint8_t* offset_field;  // the int16 that holds the offset
  uint8_t* length_field;  // the int16 of the value's length; null when none
  uint8_t type;           // the item's type byte: it decides the text class
  uint8_t prefixed;       // section 15: a length-prefixed element
  uint8_t extra;          // attribute byte 3 bit 7
  uint8_t repeat;         // section 19: the elements at the offset
};

// The working storage of a pool: the table (entries 1 to capacity - 1),
// the index array that gives their sorted order, and the old and new
// section offsets of the call (72 each).
struct PoolWork {
  PoolReference* references;
  uint16_t* order;
  uint32_t capacity;
  const uint32_t* old_offsets;
  uint32_t* new_offsets;
  uint32_t count;  // entries collected
};

// Collectors: the count of references, or -903 when the table cannot hold
// them. Converters: 0 or warning bits (0x10 a text of section 11 changed
// length, 0x20 an entry of section 15 was cut, 0x40 a text of section 30,
// 0x80 the text of section 31), or a negative code.
#define FORMDEFS_POOL_STEP(name)                                                                          \
  /* One collector or converter of a pool, as described above. */                                         \
  int32_t name(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,          \
               FormDefContext* context, FormDefError* error, PoolWork* work)
// Gathers the item list's references to texts of section 11.
FORMDEFS_POOL_STEP(fccollecttexts);
// Converts each text of section 11 once and rewrites its references.
FORMDEFS_POOL_STEP(fcconvtexts);
// Gathers the references of section 14's attributes into section 15.
FORMDEFS_POOL_STEP(fccollectpool15);
// Converts each element of section 15 once (cut to its width when longer).
FORMDEFS_POOL_STEP(fcconvpool15);
// Gathers the references of section 18's value records into section 19.
FORMDEFS_POOL_STEP(fccollectpool19);
// Converts each element of section 19 once and rewrites its references.
FORMDEFS_POOL_STEP(fcconvpool19);
// Gathers the references into section 30: its head's, attributes', section 16's.
FORMDEFS_POOL_STEP(fccollectpool30);
// Converts each text of section 30 once (cut at 255 bytes when longer).
FORMDEFS_POOL_STEP(fcconvpool30);
#undef FORMDEFS_POOL_STEP

inline constexpr int32_t kTextLengthChanged = 0x10;
inline constexpr int32_t kPool15Cut = 0x20;
inline constexpr int32_t kPool30Cut = 0x40;
inline constexpr int32_t kText31Cut = 0x80;

// Section 31: its 4-byte record and one text of at most 255 bytes.
int32_t fcconvtext31(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                     FormDefContext* context, FormDefError* error);
// Section 21: records with a length-led name cut to 8 or 24 characters.
int32_t fcconvnames(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                    FormDefContext* context, FormDefError* error);
// Sections 25 and 26: rows whose columns sections 69 and 70 describe.
int32_t fcconvrows(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                   FormDefContext* context, FormDefError* error);

}  // namespace formdefs
