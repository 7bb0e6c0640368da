/*
 * Defines a test class whose one instance method records who invoked it and can raise its own
 * object. The unit is built once, on first use, and the factory and the method entry both go
 * through it. Results reach the tests through the variables of web_testing.
 */
#include "web/tests/classes/sweeper_class.h"

#include "objects/classroot/classroot.h"
#include "objects/units/method_unit.h"
#include "objects/units/unit_statements.h"

namespace {

object_units::ClassUnit& sweeper() {
  static object_units::ClassUnit unit(object_units::ClassDefinition{
      .name = "SWEEPER",
      .base = &classroot::yjbase_definition(),
      .factory = &_SWEEPER_FACTORY,
      .methods = {{.name = "SWEEP-SESSION",
                   .kind = object_units::MethodKind::kInstance,
                   .entry = reinterpret_cast<void*>(&sweeper_sweep_session)}}});
  return unit;
}

}  // namespace

CLASS_BLOCK* _SWEEPER_FACTORY(void) { return sweeper().fai(); }

intptr_t sweeper_sweep_session(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(sweeper(), 0, block, [](object_units::UnitContext& method) {
    const PROGRAM_CONTROL_AREA* invoker = method.area->frame_block->previous_control_area;
    {
      std::lock_guard held(web_testing::sweeper_lock);
      // A missing caller or name stores an empty string, so an earlier invoker's name never
      // lingers.
      web_testing::sweeper_invoker =
          invoker && invoker->program_name ? std::string(invoker->program_name, invoker->name_length) : "";
    }
    ++web_testing::sweeper_sweeps;
    if (web_testing::sweeper_raises) object_units::raise(method, method.self());
  });
}
