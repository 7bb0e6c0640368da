// Damaged type libraries: a result each time; a library that reads is
// walked through every type and member the way clients ask for them.
#include <cstdint>
#include <string_view>

#include "platform/com/type_library.h"
#include "platform/com/variant.h"

// Any outcome but a trap counts as a pass, so only the broken promises below stop the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace com = platform::com;
  com::TypeLib* library = nullptr;
  com::Result result = com::read_type_library(std::string_view(reinterpret_cast<const char*>(data), size), &library);
  if (com::failed(result)) {
    // A failed read has to leave the pointer null, because a caller that sees the failure will not
    // release anything.
    if (library != nullptr) __builtin_trap();
    return 0;
  }
  for (uint32_t i = 0; i < library->type_info_count(); ++i) {
    com::TypeInfo* type = nullptr;
    if (com::failed(library->type_info(i, &type))) __builtin_trap();
    com::TypeAttributes* attributes = nullptr;
    type->type_attributes(&attributes);
    uint32_t reference = 0;
    com::TypeInfo* implemented = nullptr;
    // A type may have no implemented type at index 0. Only when both calls succeed is there a
    // reference to give back.
    if (!com::failed(type->implemented_type_reference(0, &reference)) &&
        !com::failed(type->referenced_type_info(reference, &implemented))) {
      implemented->release();
    }
    char16_t* name = nullptr;
    // The type's own name, asked for with -1, is looked up as a member name. Its result is
    // ignored, as not finding it is a valid answer.
    if (!com::failed(type->documentation(-1, &name))) {
      int32_t id = 0;
      const char16_t* names[] = {name};
      type->ids_of_names(names, 1, &id);
      com::bstr_free(name);
    }
    type->release();
  }
  library->release();
  return 0;
}
