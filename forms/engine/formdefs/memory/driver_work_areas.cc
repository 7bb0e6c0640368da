// Release of the conversion driver's work blocks. A freed block is cleared
// (`fcfreeblock`), so a second release of the same block does nothing.
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {

int32_t fcfreework(DriverWorkAreas* areas, int32_t which) {
  switch (which) {
    case kFreeAllWork:
      fcfreeblock(&areas->conversion_buffer);
      fcfreeblock(&areas->sort_table);
      return 0;
    case kKeepWork:
      return 0;
    case kFreeSortTable:
      fcfreeblock(&areas->sort_table);
      return 0;
    default:
      return kInvalidRequest;
  }
}

}  // namespace formdefs
