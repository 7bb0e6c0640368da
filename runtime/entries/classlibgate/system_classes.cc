// QTR9SCLS: an INVOKE on a system class goes to the library of that class,
// through the routine-vector slot its class name selects.

#include <string_view>

#include "runtime/entries/classlibgate.h"

namespace classlibgate {
namespace {

struct SystemClass {
  std::string_view name;
  VectorRoutine PCB_VECTOR::*slot;
};

constexpr SystemClass kSystemClasses[] = {
    {"*OLE", &PCB_VECTOR::QTR9OLE0},
    {"*OLE-ARRAY", &PCB_VECTOR::QTR9OARY},
    {"*ZUZOVAD", &PCB_VECTOR::QTR9AESV},
    {"*OLE-EXCEPTION", &PCB_VECTOR::QTR9OEXP},
    {"*COB-BINDTABLE", &PCB_VECTOR::QTR9CLIB},
};

}  // namespace
}  // namespace classlibgate

intptr_t QTR9SCLS(PROGRAM_CONTROL_AREA* area, intptr_t request, InvocationBlock* block) {
  using namespace classlibgate;
  const uint8_t* counted = block->method->class_name;
  if (counted == nullptr) return 0;
  std::string_view name(reinterpret_cast<const char*>(counted + 1), counted[0]);
  for (const SystemClass& system_class : kSystemClasses) {
    if (system_class.name != name) continue;
    VectorRoutine routine = area->pcb->vector.*system_class.slot;
    if (routine == nullptr) return 0;
    return routine(reinterpret_cast<intptr_t>(area), request, reinterpret_cast<intptr_t>(block), 0, 0, 0, 0, 0);
  }
  return 0;
}
