// The compiled programs through which COM calls enter COBOL: each gives its
// request a COBOL program frame on the calling thread.
//   QTR9CBDR: the last reference of a COM pair on its COBOL object.
//   QTR9CBDM: a call into a COBOL class from a COM client.
#include <atomic>

#include "objects/comserver/cobol_calls.h"
#include "objects/units/program_unit.h"
#include "objects/units/unit_statements.h"
#include "platform/com/variant.h"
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

int32_t new_instance(PCB* pcb, object_units::UnitContext& unit, RecordFields& class_object, MEMBER_CALL_BLOCK& block) {
  if (pcb->vector.QTR1GRCB(GRCB_QUERY) == nullptr) return kCallNoRunUnit;
  OBJECT_REFERENCE made{};
  object_units::invoke(unit, class_object.object, object_units::method_named("NEW"), object_units::into_reference(made));
  if (report_exception(pcb, unit, nullptr, false) != kCallDone || made.header == nullptr) {
    if (made.header != nullptr) release_object(pcb, &made);
    return kCallNoRunUnit;
  }
  platform::com::Unknown* pair = nullptr;
  if (QTR9MVTB(pcb, MVTB_NEW_INSTANCE_PAIR, &pair) != 0) {
    release_object(pcb, &made);
    return kCallNoStorage;
  }
  RecordFields& dispatch = fields_of(pair);
  dispatch.object = made;
  dispatch.type_info = class_object.type_info;
  if (dispatch.type_info != nullptr) dispatch.type_info->add_ref();
  pair->add_ref();
  block.result->type = platform::com::kVtDispatch;
  block.result->pointer = pair;
  return 0;
}

}  // namespace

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

// Request 0: a new instance through the class's factory method NEW,
// handed to COM as a new pair that holds the instance's reference, with the
// class object's type information and one reference on its outer object.
// Request 8: a call of a member of the dispatch record's COBOL object.
extern "C" __attribute__((visibility("default"))) int32_t QTR9CBDM(int32_t* result, int32_t request,
                                                                  MEMBER_CALL_BLOCK* block) {
  RecordFields& record = fields_of(block->record);
  PCB* pcb = record.pcb;
  if (request != CBDM_NEW_INSTANCE && request != CBDM_CALL_MEMBER) {
    pcb->vector.QTR1ABND(pcb, 0, 9999);
    return 0;
  }
  *result = static_cast<int32_t>(object_units::run_program(member_program(), [&](object_units::UnitContext& unit) {
    return static_cast<uint64_t>(static_cast<uint32_t>(
        request == CBDM_NEW_INSTANCE ? new_instance(pcb, unit, record, *block) : call_member(pcb, unit, *block)));
  }));
  return *result;
}
