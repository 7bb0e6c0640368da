/*
 * Defines one class unit, built on first use and shared by the factory accessor and the method
 * entry.
 */
#include "web/nsapi/session_adapter.h"

#include "objects/classroot/classroot.h"
#include "objects/units/method_unit.h"

namespace websub {
namespace {

object_units::ClassUnit& session_adapter() {
  // A function-local static is built once, on the first call, so later calls get the same unit and
  // class block.
  static object_units::ClassUnit unit(object_units::ClassDefinition{
      .name = "WBSUB-SESSION-ADAPTER",
      .base = &classroot::yjbase_definition(),
      .factory = &session_adapter_class,
      .methods = {{.name = "SWEEP-SESSION",
                   .kind = object_units::MethodKind::kInstance,
                   .entry = reinterpret_cast<void*>(&session_adapter_sweep_session)}}});
  return unit;
}

}  // namespace

CLASS_BLOCK* session_adapter_class() { return session_adapter().fai(); }

}  // namespace websub

intptr_t session_adapter_sweep_session(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  // The body is empty, but the call still goes through run_method with the block it was given.
  return object_units::run_method(websub::session_adapter(), 0, block, [](object_units::UnitContext&) {});
}
