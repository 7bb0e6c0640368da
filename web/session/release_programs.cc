#include "web/session/release_programs.h"

#include "objects/units/program_unit.h"
#include "objects/units/unit_statements.h"
#include "runtime/core/runcore.h"

namespace websub {
namespace {

using object_units::UnitContext;

constexpr char kSweepMethod[] = "SWEEP-SESSION";
constexpr intptr_t kBindForRuntime = 8;

using NoArgumentMethod = intptr_t (*)(METHOD_INVOCATION_BLOCK*, intptr_t);

intptr_t word(const void* address) { return reinterpret_cast<intptr_t>(address); }

// The steps of decreaseRefCounter, inside either program.
void release(const UnitContext& program, OBJECT_REFERENCE* reference) {
  QTRYCORFC(reference->header, -1, program.area);
  reference->header = nullptr;
  reference->class_index = 0;
}

// SWEEP-SESSION on the object: bound by name through the runtime's binding
// (a class without the method binds nothing and nothing is called), called
// with no arguments. An exception object the method raised is pending in
// this program's record: the exception service takes it here (code 16).
void sweep(const UnitContext& program, const OBJECT_REFERENCE& object) {
  BIND_REQUEST request{};
  request.by_name = BIND_BY_NAME;
  request.name = kSweepMethod;
  request.name_length = sizeof kSweepMethod - 1;
  request.header = object.header;
  request.class_index = object.class_index;
  if (QTR2BIND(word(program.area->rcb), kBindForRuntime, word(&request), 0, 0, 0, 0, 0) != 0 ||
      request.code == nullptr) {
    return;
  }
  METHOD_INVOCATION_BLOCK block{};
  block.header = object.header;
  block.class_index = request.class_index;
  reinterpret_cast<NoArgumentMethod>(request.code)(&block, 0);
  object_units::exception_test(program);
}

}  // namespace

int32_t decrease_ref_counter(OBJECT_REFERENCE* reference) {
  static object_units::ProgramUnit unit("decreaseRefCounter");
  return static_cast<int32_t>(object_units::run_program(unit, [&](UnitContext& program) {
    release(program, reference);
    return 0;
  }));
}

int32_t invoke_sweep_session(OBJECT_REFERENCE* reference) {
  static object_units::ProgramUnit unit("invokeSweepSession");
  return static_cast<int32_t>(object_units::run_program(unit, [&](UnitContext& program) {
    if (reference->header != nullptr) sweep(program, *reference);
    release(program, reference);
    return 0;
  }));
}

}  // namespace websub
