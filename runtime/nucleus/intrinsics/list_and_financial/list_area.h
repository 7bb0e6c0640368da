// The run unit's list work area as the list functions' own code uses it.
#pragma once

#include <cstdint>

#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace intrinsics {

// The run unit's area, created zero-filled on first use.
ListWorkArea& list_area(RCB* rcb);

// Creates the area when needed and sets the kind of the function that starts.
ListWorkArea& start_list(PROGRAM_CONTROL_AREA* program, ListKind kind);

inline bool uses_doubles(const ListWorkArea& area) { return area.valueClass != LIST_CLASS_WORK; }
inline bool stores_values(uint8_t kind) {
  return kind == LIST_MEDIAN || kind == LIST_VARIANCE || kind == LIST_PRESENT_VALUE;
}

// Forgets the stored values without releasing them (a start entry).
void forget_stored_values(ListWorkArea& area);
// Releases every node block of the stored values and forgets them.
void release_stored_values(RCB* rcb, ListWorkArea& area);

// The function whose values are stored, by kind, for its messages.
const char* stored_function_name(uint8_t kind);

}  // namespace intrinsics
