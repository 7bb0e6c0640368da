// The program YJBASESB: YJBASE's methods hand the runtime's object entries
// the two-address list they expect, made by this program from two items.

#include "objects/classroot/classroot.h"
#include "objects/units/program_unit.h"

namespace classroot {
namespace {

object_units::ProgramUnit& yjbasesb() {
  static object_units::ProgramUnit unit("YJBASESB");
  return unit;
}

}  // namespace
}  // namespace classroot

int32_t YJBASESB(void* source, void* target, void* pair) {
  return static_cast<int32_t>(object_units::run_program(classroot::yjbasesb(), [&](object_units::UnitContext&) {
    auto* pointers = static_cast<void**>(pair);
    pointers[0] = source;
    pointers[1] = target;
    return 0;
  }));
}
