/*
 * A YJBASE subclass with a hyphen in its name, whose INIT raises the receiving object. The C++
 * functions carry plain names, and their declarations in test_classes.h give them the hyphenated
 * symbols.
 */
#include "objects/classroot/classroot.h"
#include "objects/classroot/tests/classes/test_classes.h"
#include "objects/units/method_unit.h"
#include "objects/units/unit_statements.h"

namespace test_classes {
namespace {

object_units::ClassUnit& raising_class() {
  static object_units::ClassUnit unit(object_units::ClassDefinition{
      .name = "RAISING-CLASS",
      .base = &classroot::yjbase_definition(),
      .factory = &raising_class_factory,
      .methods = {{.name = "INIT",
                   .kind = object_units::MethodKind::kInstance,
                   .entry = reinterpret_cast<void*>(&raising_class_init)}}});
  return unit;
}

}  // namespace
}  // namespace test_classes

CLASS_BLOCK* raising_class_factory(void) { return test_classes::raising_class().fai(); }

intptr_t raising_class_init(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  // Position 0 selects INIT in the definition above. The receiver is itself the exception object,
  // so no second object is made.
  return object_units::run_method(test_classes::raising_class(), 0, block,
                                  [](object_units::UnitContext& method) { object_units::raise(method, method.self()); });
}
