// A file name a program gives in a work-area field, as this system opens
// it: trimmed by the request's default item kind, a Shift-JIS program's
// name converted to UTF-8, "\" made "/".
#pragma once

#include <cstdint>
#include <string>

#include "web/websub.h"

namespace websub {

// False after a failed conversion (its code the request's detailed code).
// An empty field gives an empty name.
bool program_file_name(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, const char* field, int32_t size,
                       std::string* name);

}  // namespace websub
