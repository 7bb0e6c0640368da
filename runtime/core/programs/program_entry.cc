// Entering and leaving compiled programs (QTR1PLAN): the prologue and the
// epilogue of every program and method call it. The run unit keeps a chain
// of the programs in progress: each frame block records the previous
// program's frame, control area and frame block, and the RCB describes the
// innermost one.

#include <cstring>
#include <string>

#include "runtime/core/programs/control_area_build.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/programs/program_checks.h"

namespace runcore {
namespace {

// The modes QTR1PLAN is called with. Compiled prologues and epilogues pass these numbers, so they
// cannot be renumbered.
enum : int32_t {
  kFirstEntry = 0,
  kLaterEntry = 4,
  kLeaveMain = 8,
  kLeaveCalled = 16,
  kFirstMethodEntry = 20,
  kLaterMethodEntry = 24,
  kActiveEntry = 32,
  kFirstEntryThird = 64,
};

// What an entry answers: whether RCB_ACTIVE was on before the entry did its work.
constexpr int32_t kRunUnitWasActive = 16;
constexpr int32_t kRunUnitWasNotActive = 8;

// The query's answer is used only when single_thread is not 1 and a run unit was found; otherwise
// GRCB_GET supplies it.
RCB* current_rcb(PCB* pcb) {
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  return rcb && pcb->single_thread != 1 ? rcb : pcb->vector.QTR1GRCB(GRCB_GET);
}

// The old innermost program is saved before the RCB is overwritten. Its frame is kept twice:
// leave_called restores the RCB from the frame block, while searches such as QTR0SCBL follow
// frame->caller. area->frame_block must already be set, since everything is stored through it.
void link_into_chain(RCB* rcb, PROGRAM_CONTROL_AREA* area, CBL_FRAME* frame) {
  FRAME_BLOCK* frame_block = area->frame_block;
  frame_block->previous_frame = static_cast<CBL_FRAME*>(rcb->current_frame);
  frame_block->previous_control_area = static_cast<PROGRAM_CONTROL_AREA*>(rcb->program_control_area);
  frame_block->previous_frame_block = static_cast<FRAME_BLOCK*>(rcb->frame_block);
  frame->caller = static_cast<CBL_FRAME*>(rcb->current_frame);
  rcb->current_frame = frame;
  rcb->program_control_area = area;
  rcb->frame_block = frame_block;
}

// Checks the process's memory and the run unit's, unless memory checking is off.
void check_memory(PCB* pcb, RCB* rcb, uint32_t request) {
  if (pcb->memory_check_mode == 0) return;
  pcb->vector.QTR1MEMO(pcb, request, nullptr, 0);
  pcb->vector.QTR1TMEM(rcb, request, nullptr, 0);
}

int32_t enter_first(PROGRAM_CONTROL_AREA* area, int32_t mode, const ENTRY_INFORMATION_BLOCK* block, void* reference,
                    void* ccb, CBL_FRAME* frame, uint32_t argument_bytes) {
  PCB* pcb = QTR1PCBD();
  RCB* rcb = current_rcb(pcb);
  // Taken before QTR1COPE runs, so that the answer tells how the program found the run unit and
  // not what its entry made of it.
  int32_t result = (rcb->flags & RCB_ACTIVE) ? kRunUnitWasActive : kRunUnitWasNotActive;
  pcb->vector.QTR1COPE(rcb, mode, block, reference, frame, ccb, argument_bytes);
  link_into_chain(rcb, area, frame);
  check_memory(pcb, rcb, MEM_CHECK);
  return result;
}

int32_t enter_again(PROGRAM_CONTROL_AREA* area, const ENTRY_INFORMATION_BLOCK* block, void* reference, void* ccb,
                    CBL_FRAME* frame, uint32_t argument_bytes) {
  PCB* pcb = QTR1PCBD();
  RCB* rcb = current_rcb(pcb);
  int32_t result = (rcb->flags & RCB_ACTIVE) ? kRunUnitWasActive : kRunUnitWasNotActive;
  // Without this bit the run unit still needs the first-entry service, which is then called with
  // mode 4.
  if ((rcb->first_entry_flags & 0x80) == 0) {
    pcb->vector.QTR1COPE(rcb, kLaterEntry, block, reference, frame, ccb, argument_bytes);
  }
  // The check comes before the control area or the chain is touched, so a refused program is never
  // linked.
  check_code_set(pcb, rcb, describe_program(block));
  area->rcb = rcb;
  if (block->format_level >= 64) {
    // For a multithreaded program the reference is an array of pointers whose first element is the
    // work area; otherwise it is the work area itself. The frame block must be built before
    // link_into_chain writes to it.
    void* work_area = (block->attributes & ENTRY_MULTITHREAD) ? static_cast<void**>(reference)[0] : reference;
    build_frame_block(area, block, work_area, frame);
  }
  link_into_chain(rcb, area, frame);
  check_memory(pcb, rcb, MEM_CHECK);
  return result;
}

int32_t enter_method(PROGRAM_CONTROL_AREA* area, const METHOD_INFORMATION_BLOCK* method,
                     const METHOD_OBJECT_RECORD* record, CBL_FRAME* frame) {
  PCB* pcb = QTR1PCBD();
  RCB* rcb = current_rcb(pcb);
  check_code_set(pcb, rcb, describe_method(method));
  area->rcb = rcb;
  build_method_frame_block(area, method, record, frame);
  link_into_chain(rcb, area, frame);
  check_memory(pcb, rcb, MEM_CHECK);
  // A method entry answers 16 without looking at RCB_ACTIVE.
  return kRunUnitWasActive;
}

[[noreturn]] void refuse_active_entry(PROGRAM_CONTROL_AREA* area, intptr_t recursive) {
  PCB* pcb = QTR1PCBD();
  uint32_t number = recursive != 0 ? 12 : 2;
  // A control area without a name gives an empty insert, not a null pointer.
  std::string name(area->program_name ? area->program_name : "", area->program_name ? area->name_length : 0);
  MessageRoutine message = area->format_level >= 70 ? pcb->vector.QTR1MESM : pcb->vector.QTR1MESS;
  message(pcb, number, 0, 1, name.c_str());
  abnormal_end(pcb, 0, static_cast<int32_t>(number));
}

int32_t leave_main(PROGRAM_CONTROL_AREA* area, intptr_t pair_or_value, uint32_t argument_bytes) {
  PCB* pcb = QTR1PCBD();
  RCB* rcb = current_rcb(pcb);
  if (rcb->flags & RCB_FOR_HOST) {
    pcb->vector.QTR1MESS(pcb, 410, 0, 0);
    abnormal_end(pcb, 0, 410);
  }
  if (rcb->flags & RCB_DELETION_PASS) {
    pcb->vector.QTR1MESS(pcb, 107, 0, 0);
    abnormal_end(pcb, 0, 107);
  }
  check_memory(pcb, rcb, MEM_CHECK | MEM_CHECK_AT_EXIT);
  uint32_t pair[2];
  // Below format level 64 the argument is the result itself, and the second word becomes 0. From
  // 64 up it is the address of two words.
  if (area->format_level < 64) {
    pair[0] = static_cast<uint32_t>(pair_or_value);
    pair[1] = 0;
  } else {
    std::memcpy(pair, reinterpret_cast<const uint32_t*>(pair_or_value), sizeof pair);
  }
  if (pcb->single_thread != 1) {
    // Example: A calls B, B calls C, and C ends the run with 7. The 7 is stored, and C resumes at
    // its GOBACK point. As C and then B leave through leave_called, the pending flag sends the
    // next program to its own GOBACK point. When A at last comes here, the stored 7 replaces the
    // result A passed.
    if (rcb->first_frame != rcb->current_frame) {
      // Not the run unit's first program: keep the result and unwind the
      // programs in between through their GOBACK resume points.
      if ((rcb->flags & RCB_GOBACK_PENDING) == 0) {
        rcb->goback_return[0] = pair[0];
        rcb->goback_return[1] = pair[1];
        rcb->flags |= RCB_GOBACK_PENDING;
      }
      pcb->vector.QTR1GOBK(rcb, 0);
    }
    if (rcb->flags & RCB_GOBACK_PENDING) {
      pair[0] = rcb->goback_return[0];
      pair[1] = rcb->goback_return[1];
      rcb->flags &= static_cast<uint8_t>(~RCB_GOBACK_PENDING);
    }
  }
  return pcb->vector.QTR1COPE(rcb, 12, pair, nullptr, nullptr, nullptr, argument_bytes);
}

// Runs after the leaving program is off the chain, so QTR1GOBK and QTRBVJMP act on its caller. A
// pending GOBACK comes before a long jump, because QTR1GOBK does not return.
void continue_pending_work(PCB* pcb, RCB* rcb) {
  if ((rcb->resume_flags & 0x80) && (rcb->services_used & RCB_USED_RESUME_RECORD)) {
    pcb->vector.QTR1DEAD(rcb, 28, nullptr);
  }
  if (rcb->flags & RCB_GOBACK_PENDING) pcb->vector.QTR1GOBK(rcb, 0);
  if ((rcb->flags & RCB_LONG_JUMP_PENDING) && pcb->vector.QTRBVJMP != nullptr) {
    // Cleared first: QTRBVJMP sets the flag again if yet another program has to leave before the
    // target is reached.
    rcb->flags &= static_cast<uint8_t>(~RCB_LONG_JUMP_PENDING);
    pcb->vector.QTRBVJMP(reinterpret_cast<intptr_t>(rcb), 0, 0, 0, 0, 0, 0, 0);
  }
}

void leave_called(PROGRAM_CONTROL_AREA* area, intptr_t pair_or_value, uint32_t argument_bytes) {
  PCB* pcb = QTR1PCBD();
  RCB* rcb = current_rcb(pcb);
  check_memory(pcb, rcb, MEM_CHECK | MEM_CHECK_AT_EXIT);
  FRAME_BLOCK* frame_block = area->frame_block;
  // Kept before the chain is popped, because QTR0EXIT needs the leaving program's frame at the
  // very end.
  auto* frame = static_cast<CBL_FRAME*>(rcb->current_frame);
  rcb->current_frame = frame_block->previous_frame;
  rcb->program_control_area = frame_block->previous_control_area;
  rcb->frame_block = frame_block->previous_frame_block;
  if (PROGRAM_CONTROL_AREA* previous = frame_block->previous_control_area) {
    FRAME_BLOCK* previous_block = previous->frame_block;
    if (previous->format_level >= 64 && previous_block && previous_block->pending_call_request != nullptr &&
        pcb->vector.QTR1DYNA != nullptr) {
      void* request = previous_block->pending_call_request;
      // The request is taken out of the block before it is handed over, so it is not issued a
      // second time.
      previous_block->pending_call_request = nullptr;
      pcb->vector.QTR1DYNA(reinterpret_cast<intptr_t>(pcb), 28, reinterpret_cast<intptr_t>(request), 0, 0, 0, 0, 0);
    }
    // The caller's control area gets its own frame block back. When a program has called itself,
    // this is the same control area as the one being left, so the code below uses the local
    // frame_block and not area->frame_block.
    previous->frame_block = frame_block->previous_frame_block;
  }
  if (area->format_level < 48) {
    // A pending GOBACK goes on here too: an old program between the main
    // program and the innermost one must not return to its caller as if
    // nothing had ended.
    continue_pending_work(pcb, rcb);
    pcb->vector.QTR0EXIT(frame, argument_bytes, 0, static_cast<uint32_t>(pair_or_value));
  }
  if (area->format_level >= 64 && frame_block->storage != nullptr) {
    void* storage = frame_block->storage;
    // Cleared before the release, so that the frame block does not keep the address of freed
    // storage.
    frame_block->storage = nullptr;
    pcb->vector.QTR1TMEM(rcb, MEM_FREE, &storage, 0);
  }
  // During a deletion pass the program simply returns to its caller.
  if ((rcb->flags & RCB_DELETION_PASS) == 0) continue_pending_work(pcb, rcb);
  uint32_t pair[2];
  std::memcpy(pair, reinterpret_cast<const uint32_t*>(pair_or_value), sizeof pair);
  // The second word is the high half: the pair 5, 1 gives the result 0x100000005.
  pcb->vector.QTR0EXIT(frame, argument_bytes, pair[1], pair[0]);
}

}  // namespace
}  // namespace runcore

int32_t QTR1PLAN(void* control_area, int32_t mode, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7) {
  using namespace runcore;
  auto* area = static_cast<PROGRAM_CONTROL_AREA*>(control_area);
  switch (mode) {
    case kFirstEntry:
    case kFirstMethodEntry:
    case kFirstEntryThird:
      // Mode 20 is the first entry of a method: the first-entry service builds
      // its control area from the method's blocks.
      return enter_first(area, mode,
                         reinterpret_cast<const ENTRY_INFORMATION_BLOCK*>(a3), reinterpret_cast<void*>(a4),
                         reinterpret_cast<void*>(a5), reinterpret_cast<CBL_FRAME*>(a6), static_cast<uint32_t>(a7));
    case kLaterEntry:
      return enter_again(area, reinterpret_cast<const ENTRY_INFORMATION_BLOCK*>(a3), reinterpret_cast<void*>(a4),
                         reinterpret_cast<void*>(a5), reinterpret_cast<CBL_FRAME*>(a6), static_cast<uint32_t>(a7));
    case kLaterMethodEntry:
      return enter_method(area, reinterpret_cast<const METHOD_INFORMATION_BLOCK*>(a3),
                          reinterpret_cast<const METHOD_OBJECT_RECORD*>(a4), reinterpret_cast<CBL_FRAME*>(a6));
    case kLeaveMain:
      return leave_main(area, a3, static_cast<uint32_t>(a4));
    case kLeaveCalled:
      leave_called(area, a3, static_cast<uint32_t>(a4));
      return 0;
    case kActiveEntry:
      // No break is needed: refuse_active_entry does not return.
      refuse_active_entry(area, a3);
    default:
      abnormal_end(QTR1PCBD(), 0, 9999);
  }
}
