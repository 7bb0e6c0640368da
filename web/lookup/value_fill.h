// The blanks a returned value's field holds past the value: GET_DATA of
// the parameter lookups and WBSUB_COOKIE_VALUE of the cookie lookups are
// filled with them before the value is copied in.
#pragma once

#include <cstddef>

#include "web/websub.h"

namespace websub {

// kBlanks: spaces. kNational: the national space (UCS-2 in a Unicode
// program, X'8140' pairs otherwise). kNamen: chosen by the output code,
// X'8140' pairs for Shift-JIS, X'A1' bytes for any other (traced).
enum class Fill { kNone, kBlanks, kNational, kNamen };

void fill_value_field(WBSUB_WORK_AREA* work, const WBSUB_INTERNAL_AREA* area, Fill fill, char* field, size_t size);

}  // namespace websub
