// The resume record of a run unit (QTR1DEAD): a counted record whose
// routine resumes the current program at its first resume point.

#include <cstring>

#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

// Hands out, counts and frees the one resume record a run unit can have, and carries out the
// resume itself. QTR1DEAD derives the RCB from its block according to the request and keeps the
// record in rcb->resume_record. The routine stored in the record finds the run unit again through
// QTR1GRCB, sets the in-progress flag and unwinds to the current frame at the first resume point.
// A record must be taken before it can be released; a request that breaks the rules ends the run
// through fail.
enum : int32_t {
  kTake = 0,
  kFreeAlways = 4,
  kRelease = 8,
  kLostResume = 20,
  kResume = 28,
};

constexpr uint8_t kResumeInProgress = 0x80;

struct ResumeRecord {
  void (*routine)();
  uint32_t reserved;
  uint32_t use_count;
};

[[noreturn]] void fail(PCB* pcb, uint32_t number) {
  pcb->vector.QTR1MESS(pcb, number, 0, 0);
  abnormal_end(pcb, 0, static_cast<int32_t>(number));
}

// The checks go from the outside in, so each pointer is tested before it is followed. A missing
// control area ends the run with 24; a format level below 48, or a missing or empty table, with
// 195. The unwind can therefore rely on points[0].
void resume_current_program(RCB* rcb) {
  PCB* pcb = rcb->pcb;
  auto* area = static_cast<PROGRAM_CONTROL_AREA*>(rcb->program_control_area);
  if (area == nullptr) fail(pcb, 24);
  if (area->format_level < 48) fail(pcb, 195);
  RESUME_TABLE* table = area->frame_block ? area->frame_block->resume_table : nullptr;
  if (table == nullptr || table->count == 0) fail(pcb, 195);
  if (table->flags & RESUME_TABLE_MARKED) rcb->resume_flags &= static_cast<uint8_t>(~kResumeInProgress);
  pcb->vector.QTR0RWND(static_cast<CBL_FRAME*>(rcb->current_frame), table->points[0], nullptr);
}

// The record's routine: the thread's active run unit resumes its program.
void resume_routine() {
  PCB* pcb = QTR1PCBD();
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr || (rcb->flags & RCB_ACTIVE) == 0) {
    if (rcb != nullptr) pcb->vector.QTR1GRCB(GRCB_FREE);
    abnormal_end(pcb, 0, 9999);
  }
  rcb->resume_flags |= kResumeInProgress;
  resume_current_program(rcb);
}

void free_record(RCB* rcb) {
  // The free request takes the address of a pointer, so a local copy is passed. Clearing the field
  // and the used bit lets a later take allocate afresh.
  void* record = rcb->resume_record;
  rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &record, 0);
  rcb->resume_record = nullptr;
  rcb->services_used &= static_cast<uint16_t>(~RCB_USED_RESUME_RECORD);
}

}  // namespace
}  // namespace runcore

int32_t QTR1DEAD(void* block, int32_t request, void** operand) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  // Requests 0, 8 and 20 come with a control area, 4 and 28 with an RCB.
  RCB* rcb = request == kFreeAlways || request == kResume ? static_cast<RCB*>(block)
                                                          : static_cast<PROGRAM_CONTROL_AREA*>(block)->rcb;
  switch (request) {
    case kTake: {
      // Only the first take allocates, and the zeroed storage starts the count at 0. After two
      // takes the count is 2, and the second release frees the record.
      if (rcb->resume_record == nullptr) {
        void* storage = nullptr;
        pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &storage, sizeof(ResumeRecord));
        static_cast<ResumeRecord*>(storage)->routine = &resume_routine;
        rcb->resume_record = storage;
        rcb->services_used |= RCB_USED_RESUME_RECORD;
      }
      auto* record = static_cast<ResumeRecord*>(rcb->resume_record);
      ++record->use_count;
      if (operand != nullptr) *operand = record;
      return 0;
    }
    case kRelease: {
      auto* record = static_cast<ResumeRecord*>(rcb->resume_record);
      if (record == nullptr) fail(pcb, 198);
      if (--record->use_count == 0) {
        free_record(rcb);
        rcb->resume_flags &= static_cast<uint8_t>(~kResumeInProgress);
      }
      return 0;
    }
    case kFreeAlways: {
      if (rcb->resume_record == nullptr) fail(pcb, 198);
      // The use count is ignored here. The record and the flag are cleared first because fail does
      // not return.
      free_record(rcb);
      if (rcb->resume_flags & kResumeInProgress) {
        rcb->resume_flags &= static_cast<uint8_t>(~kResumeInProgress);
        fail(pcb, 24);
      }
      return 0;
    }
    case kLostResume:
      fail(pcb, 4);
    case kResume:
      resume_current_program(rcb);
      return 0;
    default:
      fail(pcb, 193);
  }
}
