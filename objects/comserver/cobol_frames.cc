// The compiled programs through which COM calls enter COBOL: each gives its
// request a COBOL program frame on the calling thread.
//   QTR9CBDR: the last reference of a COM pair on its COBOL object.
//   QTR9CBDM: a call into a COBOL class from a COM client.
#include "objects/comserver/server_objects.h"
#include "objects/units/program_unit.h"
#include "runtime/core/run_unit_control_block.h"

namespace comserver {
namespace {

constexpr int32_t kDeleteObject = 12;

object_units::ProgramUnit& release_program() {
  static object_units::ProgramUnit unit("QTR9CBDR");
  return unit;
}
object_units::ProgramUnit& member_program() {
  static object_units::ProgramUnit unit("QTR9CBDM");
  return unit;
}

// One reference of the object goes; at 0 the object service deletes it,
// which runs its finalisation.
void release_object(PCB* pcb, OBJECT_REFERENCE* object) {
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (object->header == nullptr || object->header->data == nullptr) return;
  int32_t left = pcb->single_thread == 1
                     ? --object->header->count
                     : reinterpret_cast<std::atomic<int32_t>*>(&object->header->count)->fetch_sub(1) - 1;
  if (left != 0) return;
  OBJECT_REFERENCE doomed = *object;
  pcb->vector.QTR1DOBJ(reinterpret_cast<intptr_t>(rcb), kDeleteObject, reinterpret_cast<intptr_t>(&doomed), 0, 0, 0,
                       0, 0);
}

}  // namespace
}  // namespace comserver

using namespace comserver;

extern "C" __attribute__((visibility("default"))) void QTR9CBDR(void* release_block) {
  auto** block = static_cast<void**>(release_block);
  auto* pcb = static_cast<PCB*>(block[0]);
  auto* object = static_cast<OBJECT_REFERENCE*>(block[1]);
  object_units::run_program(release_program(), [&](object_units::UnitContext&) -> uint64_t {
    release_object(pcb, object);
    return 0;
  });
}

// Calling COBOL methods from COM clients is not built yet: a request finds
// its run unit and then reports the member as not found (-3).
extern "C" __attribute__((visibility("default"))) int32_t QTR9CBDM(int32_t* result, int32_t request,
                                                                  MEMBER_CALL_BLOCK* block) {
  auto* record = static_cast<OuterObject*>(block->record);
  PCB* pcb = record->fields.pcb;
  if (request != CBDM_NEW_INSTANCE && request != CBDM_CALL_MEMBER) {
    pcb->vector.QTR1ABND(pcb, 0, 9999);
    return 0;
  }
  *result = static_cast<int32_t>(object_units::run_program(member_program(), [&](object_units::UnitContext&) {
    return pcb->vector.QTR1GRCB(GRCB_QUERY) == nullptr ? uint64_t(uint32_t(-8)) : uint64_t(uint32_t(-3));
  }));
  return *result;
}
