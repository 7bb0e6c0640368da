/*
 * A class derived from YJBASE whose one method of its own, INIT, raises the very object it was
 * invoked on. The factory entry and INIT share one function-local ClassUnit, built on the first
 * call of whichever comes first.
 */
#include "objects/classroot/classroot.h"
#include "objects/classroot/tests/classes/test_classes.h"
#include "objects/units/method_unit.h"
#include "objects/units/unit_statements.h"

namespace test_classes {
namespace {

object_units::ClassUnit& raiser() {
  static object_units::ClassUnit unit(object_units::ClassDefinition{
      .name = "RAISER",
      .base = &classroot::yjbase_definition(),
      .factory = &_RAISER_FACTORY,
      .methods = {{.name = "INIT",
                   .kind = object_units::MethodKind::kInstance,
                   .entry = reinterpret_cast<void*>(&__RAISER__ENTRY_INIT)}}});
  return unit;
}

}  // namespace
}  // namespace test_classes

CLASS_BLOCK* _RAISER_FACTORY(void) { return test_classes::raiser().fai(); }

intptr_t __RAISER__ENTRY_INIT(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  // The 0 is INIT's position in the definition's methods list, so another method placed ahead of
  // it would shift this number.
  return object_units::run_method(test_classes::raiser(), 0, block,
                                  [](object_units::UnitContext& method) { object_units::raise(method, method.self()); });
}
