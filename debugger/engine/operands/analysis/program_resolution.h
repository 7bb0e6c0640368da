// What the resolution of program qualifiers shares: the search masks and
// the part records of a class.
#pragma once

#include <cstdint>
#include <string_view>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

inline constexpr uint32_t kProgramMask = 1u << kProgram;
inline constexpr uint32_t kNestedMask = 1u << kNestedProgram;
inline constexpr uint32_t kClassMask = 1u << kClass | 1u << (kClass + 1);
inline constexpr uint32_t kMethodMask = 1u << kMethod | 1u << (kMethod + 1);

// Whether the FACTORY or OBJECT part's information record has data (its
// 32-bit field at byte 40 is not 0).
bool opr_part_has_data(prg_node* part);
// The second part of a class qualifier as messages show it: the second
// name, or FACTORY or OBJECT.
std::string_view opr_second_part(const prog_qual* qualifier);

}  // namespace debugengine
