// Statement kinds of the statement records.
#pragma once

#include <cstdint>

namespace debugengine {

// 1 for the kinds that count as statements: 301-399 and the statement-like
// kinds outside that range; else 0.
int rec_is_verb_kind(uint16_t kind);

}  // namespace debugengine
