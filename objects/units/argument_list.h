// The argument list a compiled class carries for each of its methods, in
// the form an INVOKE of compiled code hands the OLE classes: the list's head
// (parameter count, whether a RETURNING item is given), then one item
// attribute per USING parameter and one for the RETURNING item. Libraries
// that call COBOL methods from outside COBOL (the COM server) read it to
// convert their callers' arguments. It lies in the signature table behind
// the method's signature and its item descriptions, at the next 8-byte
// boundary.
#pragma once

#include <cstdint>

#include "objects/automation/ole_requests.h"
#include "runtime/core/objects/object_blocks.h"

namespace object_units {

inline uintptr_t argument_list_boundary(uintptr_t at) { return (at + 7) & ~uintptr_t{7}; }

// The argument list behind a signature: the item descriptions are skipped
// by their sizes (the low byte of each attribute word).
inline const automation::ARGUMENT_LIST* argument_list_of(const METHOD_SIGNATURE* signature) {
  const auto* at = reinterpret_cast<const uint8_t*>(signature) + sizeof(METHOD_SIGNATURE);
  uint32_t items = signature->parameters + ((signature->returning & SIGNATURE_RETURNING) != 0 ? 1 : 0);
  for (uint32_t i = 0; i < items; ++i) at += reinterpret_cast<const SIGNATURE_ITEM*>(at)->attributes & 0xFF;
  return reinterpret_cast<const automation::ARGUMENT_LIST*>(argument_list_boundary(reinterpret_cast<uintptr_t>(at)));
}

// The class of an object's class-list entry `class_index` (the class whose
// code implements a method the binding found there); null past the list.
inline const CLASS_BLOCK* bound_class(const OBJECT_DATA_AREA* data, uint32_t class_index) {
  if (class_index >= data->block->class_count) return nullptr;
  const auto* entry = reinterpret_cast<const uint8_t*>(data->class_list);
  for (uint32_t i = 0; i < class_index; ++i) {
    entry += sizeof(CLASS_LIST_ENTRY) + reinterpret_cast<const CLASS_LIST_ENTRY*>(entry)->variable_length;
  }
  return reinterpret_cast<const CLASS_LIST_ENTRY*>(entry)->block;
}

// The signature of a bound method: the binding's parameter-description
// offset in the signature table of the class that implements it.
inline const METHOD_SIGNATURE* bound_signature(const OBJECT_DATA_AREA* data, uint32_t class_index,
                                               uint32_t parameter_offset) {
  const CLASS_BLOCK* owner = bound_class(data, class_index);
  if (owner == nullptr) return nullptr;
  return reinterpret_cast<const METHOD_SIGNATURE*>(reinterpret_cast<const uint8_t*>(owner) +
                                                   owner->method_parameters_offset + parameter_offset);
}

}  // namespace object_units
