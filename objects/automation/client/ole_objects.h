// The instance data of the three OLE classes and the entries that make
// their objects, which the conversions reach through the routine vector.
#pragma once

#include <cstdint>

#include "objects/automation/client/class_records.h"
#include "platform/com/com_objects.h"
#include "platform/com/safe_array.h"

namespace automation {

// *OLE: the interface the object holds one reference on, or null.
struct OLE_INSTANCE_DATA {
  platform::com::Unknown* interface;
};

// *OLE-ARRAY: the array the object owns, and its element type.
struct OLE_ARRAY_DATA {
  platform::com::SafeArray* array;
  uint32_t element_type;
};

PredefinedClass& ole_class();
PredefinedClass& ole_array_class();
PredefinedClass& ole_exception_class();

template <typename Data>
Data* data_of(const OBJECT_HEADER* header) {
  return static_cast<Data*>(instance_part(header));
}

// New objects through the classes' entries (slots 53 and 54, code 8):
// 0, -2 for a lack of storage, -1 otherwise.
int32_t new_ole_object(RCB* rcb, OBJECT_REFERENCE* made);
int32_t new_array_object(RCB* rcb, OBJECT_REFERENCE* made);

}  // namespace automation
