// The root class YJBASE: its records and its five methods. It has no base
// class, and its only object data is the eye-catcher its object-data
// writers put into a new factory object ("HFW") or instance ("HIW").

#include <cstring>

#include "objects/classroot/classroot.h"
#include "objects/units/method_unit.h"
#include "objects/units/unit_statements.h"

namespace classroot {
namespace {

using object_units::invoke;
using object_units::method_at;
using object_units::Receiving;
using object_units::UnitContext;

constexpr uint32_t kEyeCatcherBytes = 4;

void write_factory_eye_catcher(void* part) { std::memcpy(part, "\0HFW", kEyeCatcherBytes); }
void write_instance_eye_catcher(void* part) { std::memcpy(part, "\0HIW", kEyeCatcherBytes); }

object_units::ClassUnit& yjbase() {
  static object_units::ClassUnit unit([] {
    object_units::ClassDefinition definition = yjbase_definition();
    definition.factory_data = kEyeCatcherBytes;
    definition.instance_data = kEyeCatcherBytes;
    definition.factory_writer = &write_factory_eye_catcher;
    definition.instance_writer = &write_instance_eye_catcher;
    return definition;
  }());
  return unit;
}

// The working items of CREATE and GETCLASS.
enum : uint32_t { kWorkingSelf = 0, kWorkingNew = 1 };

// CREATE and GETCLASS: the receiver and a result item handed to a runtime
// object entry as the pair of their addresses (YJBASESB makes the pair),
// the result then returned counted.
template <typename ObjectEntry>
void through_object_entry(UnitContext& method, ObjectEntry object_entry) {
  OBJECT_REFERENCE& working_self = method.local(kWorkingSelf);
  OBJECT_REFERENCE& working_new = method.local(kWorkingNew);
  void* pair[2] = {};
  object_units::set_reference(method, working_self, method.self());
  YJBASESB(&working_self, &working_new, pair);
  object_units::exception_test(method);
  object_entry(pair);
  object_units::exception_test(method);
  object_units::set_reference(method, method.returning(), working_new);
}

}  // namespace
}  // namespace classroot

CLASS_BLOCK* _YJBASE_FACTORY(void) { return classroot::yjbase().fai(); }

intptr_t __YJBASE__ENTRY_NEW(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  using namespace classroot;
  return object_units::run_method(yjbase(), kNew, block, [](UnitContext& method) {
    OBJECT_REFERENCE& temporary = method.local(0);
    const CONFORMANCE_DESCRIPTOR root_class{0, {}, yjbase().name_offset("YJBASE")};
    invoke(method, method.self(), method_at("CREATE", kCreateIndex),
           object_units::into_reference(temporary, &root_class));
    object_units::set_reference(method, method.returning(), temporary);
    // NEW has no declarative: an exception INIT leaves pending ends the run
    // unit in the exception test.
    invoke(method, method.returning(), method_at("INIT", kInitIndex), Receiving{});
  });
}

intptr_t __YJBASE__ENTRY_CREATE(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  using namespace classroot;
  return object_units::run_method(yjbase(), kCreate, block, [](UnitContext& method) {
    through_object_entry(method, [](void** pair) { QTR1IOBJ(0, 8, reinterpret_cast<intptr_t>(pair), 0, 0, 0, 0, 0); });
  });
}

intptr_t __YJBASE__ENTRY_GETCLASS(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  using namespace classroot;
  return object_units::run_method(yjbase(), kGetclass, block, [](UnitContext& method) {
    through_object_entry(method, [](void** pair) { QTR1RFOR(0, 0, reinterpret_cast<OBJECT_REFERENCE* const*>(pair)); });
  });
}

intptr_t __YJBASE__ENTRY_INIT(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  using namespace classroot;
  return object_units::run_method(yjbase(), kInit, block, [](UnitContext&) {});
}

intptr_t __YJBASE__ENTRY__FINALIZE(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  using namespace classroot;
  return object_units::run_method(yjbase(), kFinalize, block, [](UnitContext&) {});
}
