// The statement keywords of a STMT( location: the verbs a statement-kind
// list may name, with their statement-kind codes.
#pragma once

#include <cstdint>

namespace debugengine {

// The kind code of a name of 2 to 14 bytes (an inner blank may be a tab),
// or 0 when the table has none.
uint16_t opr_statement_kind(const char* name, uint32_t length);

}  // namespace debugengine
