// WBSUB_PUT_TEXT: one body line, the header written first when it has not
// been; in a Unicode program with a UCS-2 body the UTF-8 text is written
// as UCS-2 little-endian.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

int32_t put_text_entry(WBSUB_WORK_AREA* work);

}  // namespace websub
