// The choice of a file's destination at OPEN: the destination kind from the
// destination type, and the state a destination word or the @ZEV_PSFILE_
// value names.
#pragma once

#include <string_view>

#include "print/files/presdispatch/dispatch_internal.h"

namespace presdispatch {

DestinationType destination_type_of(const PSCA* psca);

// The state a keyword names exactly (case and length matter), or
// kStateNone; "DEBUG" counts only where `debug_allowed`.
DestinationState state_of_word(std::string_view word, bool debug_allowed);

}  // namespace presdispatch
