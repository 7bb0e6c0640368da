// Which data items carry the listing mark: items the data listings leave
// out (registers of some kinds, aliases, unnamed members, object
// references, marked groups).
#pragma once

#include <cstdint>

namespace debugengine {

// 1 when the item of the description record carries the listing mark, else
// 0. The operator byte, reference flag byte and expression class may be
// null; a null record is an internal error.
int nam_is_excluded(const uint8_t* record, const uint8_t* operator_byte, const uint8_t* reference_flag,
                    const uint32_t* expression_class);

}  // namespace debugengine
