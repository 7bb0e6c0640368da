/*
 * Implements a YJBASE subclass whose methods leave traces that tests can measure: a count in each
 * object, process-wide run counters and references held in locals. The entries pass the shared
 * ClassUnit, their position in its definition and a lambda to run_method, and the lambda reaches
 * object data, locals and the RETURNING item through its UnitContext. MAKEPEER also uses the
 * class's working storage, which holds YJBASE's factory reference.
 */
#include <atomic>
#include <cstring>

#include "objects/classroot/classroot.h"
#include "objects/classroot/tests/classes/test_classes.h"
#include "objects/units/method_unit.h"
#include "objects/units/unit_statements.h"

namespace test_classes {
namespace {

using object_units::MethodKind;
using object_units::ReturningKind;
using object_units::UnitContext;

// These counters cover the whole process and are not reset here, so a caller compares readings
// taken before and after an action.
std::atomic<int32_t> inits{0};
std::atomic<int32_t> finalizations{0};

struct SubclassData {
  char eye_catcher[4];
  int32_t init_count;
};
void write_instance(void* part) {
  auto* data = static_cast<SubclassData*>(part);
  // The length is explicit because the text starts with a NUL byte, at which a string copy would
  // stop.
  std::memcpy(data->eye_catcher, "\0HIW", 4);
  // An object made by CREATE, which skips INIT, therefore answers PEEK with 0.
  data->init_count = 0;
}

// The values must follow the order of the methods list in subclass(), since run_method takes them
// as positions there. They are not the table positions used to invoke: HOLD is 4 here but
// kSubclassHoldIndex is 1.
enum Method : uint32_t { kInit, kFinalize, kPeek, kNovalue, kHold, kMakepeer };

constexpr object_units::SignatureItem kBinaryWord{ITEM_CLASS_BINARY, 8, 0x900, 4};

object_units::ClassUnit& subclass() {
  static object_units::ClassUnit unit(object_units::ClassDefinition{
      .name = "SUBCLASS",
      .base = &classroot::yjbase_definition(),
      .factory = &_SUBCLASS_FACTORY,
      .methods = {{.name = "INIT", .kind = MethodKind::kInstance, .entry = reinterpret_cast<void*>(&__SUBCLASS__ENTRY_INIT)},
                  {.name = "_FINALIZE",
                   .kind = MethodKind::kFinalizer,
                   .entry = reinterpret_cast<void*>(&__SUBCLASS__ENTRY__FINALIZE)},
                  {.name = "PEEK",
                   .kind = MethodKind::kInstance,
                   .entry = reinterpret_cast<void*>(&__SUBCLASS__ENTRY_PEEK),
                   .returning = ReturningKind::kWord,
                   .returning_item = kBinaryWord},
                  {.name = "NOVALUE",
                   .kind = MethodKind::kInstance,
                   .entry = reinterpret_cast<void*>(&__SUBCLASS__ENTRY_NOVALUE)},
                  {.name = "HOLD",
                   .kind = MethodKind::kInstance,
                   .entry = reinterpret_cast<void*>(&__SUBCLASS__ENTRY_HOLD),
                   .parameters = {kBinaryWord},
                   .local_references = 2},
                  {.name = "MAKEPEER",
                   .kind = MethodKind::kInstance,
                   .entry = reinterpret_cast<void*>(&__SUBCLASS__ENTRY_MAKEPEER),
                   .returning = ReturningKind::kReference,
                   .returning_item = object_units::object_reference_item(classroot::kInstanceReturningFlags)}},
      .instance_data = sizeof(SubclassData),
      .instance_writer = &write_instance,
      .working_storage = sizeof(OBJECT_REFERENCE)});
  return unit;
}

SubclassData& data_of(const UnitContext& method) { return *static_cast<SubclassData*>(method.object_data()); }

}  // namespace
}  // namespace test_classes

using namespace test_classes;

CLASS_BLOCK* _SUBCLASS_FACTORY(void) { return subclass().fai(); }

intptr_t __SUBCLASS__ENTRY_INIT(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(subclass(), kInit, block, [](UnitContext& method) {
    ++data_of(method).init_count;
    ++inits;
  });
}

intptr_t __SUBCLASS__ENTRY__FINALIZE(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(subclass(), kFinalize, block, [](UnitContext&) { ++finalizations; });
}

intptr_t __SUBCLASS__ENTRY_PEEK(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(subclass(), kPeek, block,
                                  [](UnitContext& method) { method.returning_word() = data_of(method).init_count; });
}

intptr_t __SUBCLASS__ENTRY_NOVALUE(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(subclass(), kNovalue, block, [](UnitContext&) {});
}

intptr_t __SUBCLASS__ENTRY_HOLD(METHOD_INVOCATION_BLOCK* block, intptr_t, int32_t* flag) {
  // The flag address is captured by value, so the write of 2 reaches the caller's own word.
  return object_units::run_method(subclass(), kHold, block, [flag](UnitContext& method) {
    object_units::invoke(method, method.self(), object_units::method_at("GETCLASS", kSubclassGetclassIndex),
                         object_units::into_reference(method.local(0)));
    object_units::set_reference(method, method.local(1), method.self());
    // This return leaves only the lambda, so control still goes back through run_method. Both
    // locals are set by now, and the flag stays 1; any other value becomes 2.
    if (*flag == 1) return;  // EXIT METHOD before the end of the procedure
    *flag = 2;
  });
}

intptr_t __SUBCLASS__ENTRY_MAKEPEER(METHOD_INVOCATION_BLOCK* block, intptr_t) {
  return object_units::run_method(subclass(), kMakepeer, block, [](UnitContext& method) {
    // The working storage is sized for exactly this one OBJECT_REFERENCE; a second item would need
    // a larger working_storage in the definition.
    auto& kept = *static_cast<OBJECT_REFERENCE*>(method.working_storage);
    OBJECT_REFERENCE& root = object_units::factory_object(method, kept, &_YJBASE_FACTORY);
    // The receiver is YJBASE's factory object, so NEW makes a YJBASE, not a SUBCLASS, directly in
    // the RETURNING item.
    object_units::invoke(method, root, object_units::method_at("NEW", classroot::kNewIndex),
                         object_units::into_reference(method.returning()));
  });
}

int32_t subclass_inits(void) { return inits; }
int32_t subclass_finalizations(void) { return finalizations; }
