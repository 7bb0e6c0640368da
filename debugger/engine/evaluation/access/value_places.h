// Where a value record keeps the bytes of an item's storage: the value
// field of the fixed kinds, the data part of the variable ones.
#pragma once

#include <cstddef>
#include <cstdint>

namespace debugengine {

struct value_place {
  size_t offset;    // from the record's start
  size_t capacity;  // bytes the record holds from there
};

// The place of the record's kind (its data bytes for the variable kinds,
// the reference of an object reference); capacity 0 for a kind that holds
// no storage bytes.
value_place acc_value_place(const void* record);

}  // namespace debugengine
