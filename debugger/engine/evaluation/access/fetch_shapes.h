// How each item category's storage becomes a value record: the value kind,
// the bytes read, where they go and how the rest of the field is filled.
#pragma once

#include <cstdint>

namespace debugengine {

enum class fetch_place : uint8_t {
  none,      // not fetched from plain storage
  first,     // native: from the first byte of the value field, sign-extended
  unsigned_first,  // the same without sign extension
  right,     // big-endian: right-aligned in the value field
  whole,     // fills the value field
  data,      // the item's length into the data part
  object,    // an 8-byte object reference
  runtime,   // an object item followed through the runtime
};

struct fetch_shape {
  uint32_t kind;
  uint8_t bytes;  // for the fixed places
  fetch_place place;
};

// The shape of a category; place none for one outside the table.
fetch_shape acc_fetch_shape(uint8_t category);

}  // namespace debugengine
