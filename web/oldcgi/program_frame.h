// The library's programs run as compiled COBOL programs do: each announces
// its entry and exit to the runtime's program service, under its own name.
#pragma once

#include <cstdint>

#include "objects/units/program_unit.h"

namespace oldcgi {

template <typename Procedure>
int32_t as_program(object_units::ProgramUnit& unit, Procedure&& procedure) {
  return static_cast<int32_t>(
      object_units::run_program(unit, [&](object_units::UnitContext& program) -> int32_t { return procedure(program); }));
}

}  // namespace oldcgi
