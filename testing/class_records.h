// Reading the records of a set-up class in tests: its first method table,
// a method's signature, names in its CCB pool, its instance block.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/objects/object_blocks.h"

namespace testing_support {

inline CLASS_LIST_ENTRY* first_class_entry(CLASS_BLOCK* block) {
  return reinterpret_cast<CLASS_LIST_ENTRY*>(reinterpret_cast<char*>(block) + block->class_list_offset);
}
inline const METHOD_ENTRY* method_table(CLASS_BLOCK* block) {
  return reinterpret_cast<const METHOD_ENTRY*>(first_class_entry(block)->method_table);
}
inline const METHOD_SIGNATURE* signature_of(CLASS_BLOCK* block, const METHOD_ENTRY& method) {
  return reinterpret_cast<const METHOD_SIGNATURE*>(reinterpret_cast<char*>(block) + block->method_parameters_offset +
                                                   method.parameter_offset);
}
// A counted name of the class's CCB pool.
inline std::string pool_name(CLASS_BLOCK* block, uint32_t offset) {
  const auto* name = static_cast<const uint8_t*>(block->ccb) + offset;
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}
inline CLASS_BLOCK* instance_block_of(ClassFactoryEntry factory) {
  CLASS_BLOCK* fai = factory();
  return reinterpret_cast<CLASS_BLOCK*>(reinterpret_cast<char*>(fai) + fai->twin_distance);
}

}  // namespace testing_support
