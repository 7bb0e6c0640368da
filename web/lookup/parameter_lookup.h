// The parameter entries: a request parameter's value by its name
// (WBSUB_NAME, WBSUB_NAMEN, WBSUB_GET_VALUE_XX/NX/XN/NN) and whether some
// parameter carries a value (WBSUB_VALUE, WBSUB_CHECK_VALUE_X/N). The
// letters give the item kinds: X alphanumeric, N national; in two-letter
// forms the name's first, the value's second.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

enum class LookupEntry { kName, kNameN, kGetXX, kGetNX, kGetXN, kGetNN, kValue, kCheckX, kCheckN };

int32_t lookup_entry(WBSUB_WORK_AREA* work, LookupEntry entry);

}  // namespace websub
