// The verbs COUNT counts and the printed forms of its figures: compiled
// verb codes to internal codes, verb names and places in the verb section,
// the 15-character count field and the DDD.DDDD percentage field.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/checks/runchecks.h"

namespace runchecks {

// Row kinds of the verb-code array besides verbs.
inline constexpr uint8_t kProcedureNameRow = 0;
inline constexpr uint8_t kFirstUnlistedRow = 247;
inline constexpr int32_t kVerbWithoutMapping = 894;
inline constexpr size_t kCountFieldBytes = 15;
inline constexpr size_t kPercentageFieldBytes = 8;

// The internal verb code of a compiled verb code 1..246; 0 when it has
// none.
uint8_t internal_verb_code(uint8_t compiled);
// The internal code of a statement row's compiled verb code; a verb code
// without one ends the run with 894.
uint8_t internal_verb_code_of_row(PCB* pcb, uint8_t compiled);
// The verb's name (at most 20 characters) and its place in the verb
// section (1 first; 0: not listed).
const char* verb_name(uint8_t internal);
uint8_t verb_place(uint8_t internal);
// The internal code listed at `place`; 0 when none.
uint8_t verb_at_place(uint8_t place);
inline constexpr uint8_t kVerbPlaces = 76;

// A count right-aligned in 15 characters; a count of 10^15 or more fills
// the field with "*".
std::string count_field(uint64_t count);
// a in b as DDD.DDDD, rounded half up, exact.
std::string percentage_field(uint64_t a, uint64_t b);

}  // namespace runchecks
