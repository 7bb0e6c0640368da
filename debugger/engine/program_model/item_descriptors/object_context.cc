/*
 * Asks the runtime where an object's instance data lies, passing its reference and a class name.
 */
#include "debugger/engine/program_model/item_descriptors/object_context.h"

#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"

namespace debugengine {

int cnv_object_data(const value_object_ref* object, uint64_t* address) {
  object_reference reference{};
  reference.header = reinterpret_cast<OBJECT_HEADER*>(static_cast<uintptr_t>(object->reference));
  // The second name, when present, takes the place of the class name.
  const auto* second = static_cast<const name_record*>(object->second_name);
  return rtq_object_data(reference, second != nullptr ? second : object->class_name, address);
}

}  // namespace debugengine
