// The entry service of compiled programs (vector slot 4): starts the
// process's runtime and each run unit at their first program entry, checks
// that a program fits the process and its run unit, builds its control
// area, and hands the end of a run unit over to STOP RUN.

#include <cstring>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/processes/process.h"
#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"
#include "runtime/core/programs/control_area_build.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/process/process_start.h"
#include "runtime/core/programs/program_checks.h"

namespace runcore {
namespace {

// What the entry service is asked to do. The code also decides the type behind its block argument:
// an entry information block for 0, 4 and 64, a method information block for 20, and an end record
// for 12 and 16.
enum : int32_t {
  kFirstEntry = 0,
  kLaterEntry = 4,
  kEndFromProgram = 12,
  kEndFromHost = 16,
  kMethodEntry = 20,
  kFirstEntryAgain = 64,
};

// Room for 256 UTF-16 units of two bytes each.
constexpr size_t kFirstProgramNameBytes = 512;

void record_first_program_name(PCB* pcb, RCB* rcb, const ENTRY_INFORMATION_BLOCK* block) {
  std::string_view name(reinterpret_cast<const char*>(block) + block->name_offset, block->name_length & 0xFFFF);
  // The format level tells the encoding of the name: ANSI up to level 69, UTF-8 from level 70.
  auto wide = block->format_level < 70 ? platform::os::ansi_to_utf16(name) : platform::os::utf8_to_utf16(name);
  if (!wide) conversion_failed(pcb, 0);
  void* storage = nullptr;
  pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED, &storage, kFirstProgramNameBytes);
  // At most 255 units are copied, so the last one of the zeroed storage stays the terminator. A
  // name of 300 units fills 510 of the 512 bytes.
  size_t characters = std::min<size_t>(wide->size(), 256 - 1);
  std::memcpy(storage, wide->data(), characters * sizeof(char16_t));
  rcb->first_program_name = static_cast<char16_t*>(storage);
}

void start_run_unit(PCB* pcb, RCB* rcb, const ENTRY_INFORMATION_BLOCK* block, CBL_FRAME* frame) {
  ProgramDescription program = describe_program(block);
  // The start may switch the process to single-thread mode: the lock is
  // released as it was taken.
  bool locked = pcb->single_thread != 1;
  lock_process(pcb, LOCK_FIRST_ENTRY);
  // Tested under the lock, so that of two run units starting together one starts the process and
  // the other finds it started.
  if (pcb->state_flags & PCB_STATE_STARTED) {
    if (qtrdbgfg == 1 && pcb->vector.QTR7LKTC != nullptr) {
      uint16_t notice[4] = {200, 0, 0, 0};  // a further run unit starts
      pcb->vector.QTR7LKTC(as_word(notice), as_word(pcb), 0, 0, 0, 0, 0, 0);
    }
    if (pcb->single_thread == 1) {
      // One run unit per process in single-thread mode.
      pcb->vector.QTR1MESS(pcb, 31, 1, 0);
      platform::os::exit_process(255);
    }
  } else {
    start_process(pcb, rcb, block, frame, program);
  }
  if (locked) pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, LOCK_FIRST_ENTRY, nullptr);
  // QTR1COPE tests this bit, so the start is done once per run unit.
  rcb->first_entry_flags |= 0x80;
  // check_entry makes this test too, but a later entry that starts the run unit returns before
  // reaching it.
  if (program.unicode() && pcb->not_nt_family) refuse_program(pcb, program, 36);
  // This code set fixes the run unit's kind directly, with both flags set, and bypasses
  // settle_run_unit_kind. A program that takes no part leaves the kind as it is.
  if (program.code_set == CODE_SET_MAKER) {
    rcb->flags |= RCB_CODE_SET_SETTLED | RCB_CODE_SET_COMPARED;
    rcb->code_set_kind = 0x80;
  } else if (!program.takes_no_part) {
    settle_run_unit_kind(pcb, rcb, program);
  }
  record_first_program_name(pcb, rcb, block);
  rcb->entry_flags |= 0x80;
  if (pcb->process_flags & PCB_PROC_DATABASE_THREADS) call_database_client(pcb, pcb->database_client_begin, 1);
  if (pcb->external_log != nullptr && pcb->vector.QTR1MCLG != nullptr) {
    pcb->vector.QTR1MCLG(reinterpret_cast<intptr_t>(rcb), 1, 0, 0, 0, 0, 0, 0);
  }
}

// Keeps the frame, frame size and argument bytes of the program that made the run unit active.
// Once RCB_ACTIVE is set, further calls change nothing, so nested programs do not replace them.
void record_first_program(RCB* rcb, const ENTRY_INFORMATION_BLOCK* block, CBL_FRAME* frame, uint32_t argument_bytes) {
  if (rcb->flags & RCB_ACTIVE) return;
  rcb->first_frame = frame;
  rcb->first_frame_size = block->frame_size;
  rcb->argument_bytes = static_cast<uint16_t>(argument_bytes);
  rcb->flags |= RCB_ACTIVE;
}

void check_entry(PCB* pcb, RCB* rcb, const ProgramDescription& program) {
  // The rule works one way: a process not in single-thread mode refuses programs compiled without
  // multithreading, while a single-thread process takes both kinds. The start can change the mode,
  // so this test has to come after it.
  if (pcb->single_thread != 1 && !program.multithread) refuse_program(pcb, program, 35);
  if (program.unicode() && pcb->not_nt_family) refuse_program(pcb, program, 36);
  check_code_set(pcb, rcb, program);
}

// Tells the debugger and the services this run unit used about the end, each only if its flag is
// set, and calls QTR1TJOB last, because that call ends the run unit whose RCB the others still
// receive. Its result becomes the result of the entry service.
int32_t end_run_unit(PCB* pcb, RCB* rcb, int32_t code, const void* end_record) {
  if (qtrdbgfg == 1 && pcb->vector.QTR7LKTC != nullptr) {
    uint16_t notice[4] = {203, 0, 0, 0};  // the run unit ends
    pcb->vector.QTR7LKTC(as_word(notice), as_word(pcb), 0, 0, 0, 0, 0, 0);
  }
  if ((rcb->services_used & RCB_USED_TRACE) && pcb->vector.QTR7TRCE) {
    pcb->vector.QTR7TRCE(reinterpret_cast<intptr_t>(rcb), 4, 0, 0, 0, 0, 0, 0);
  }
  if ((rcb->services_used & RCB_USED_DEBUGGING_AID) && pcb->vector.QTR7DBUG) {
    pcb->vector.QTR7DBUG(reinterpret_cast<intptr_t>(rcb), 4, 0, 0, 0, 0, 0, 0);
  }
  if (rcb->services_used & RCB_USED_RESUME_RECORD) pcb->vector.QTR1DEAD(rcb, 4, nullptr);
  return pcb->vector.QTR1TJOB(rcb, code, static_cast<const uint32_t*>(end_record));
}

}  // namespace
}  // namespace runcore

int32_t QTR1COPE(RCB* rcb, int32_t code, const void* block, void* reference, CBL_FRAME* frame, void* ccb,
                 uint32_t argument_bytes) {
  using namespace runcore;
  PCB* pcb = rcb->pcb;
  switch (code) {
    case kFirstEntry:
    case kLaterEntry:
    case kFirstEntryAgain: {
      auto* entry = static_cast<const ENTRY_INFORMATION_BLOCK*>(block);
      // Any of the three codes can start the run unit, a later entry included, since a program's
      // work area may already be built when a new run unit enters it.
      if ((rcb->first_entry_flags & 0x80) == 0) start_run_unit(pcb, rcb, entry, frame);
      record_first_program(rcb, entry, frame, argument_bytes);
      // A later entry gets no checks and no new control area from this service.
      if (code == kLaterEntry) return 0;
      check_entry(pcb, rcb, describe_program(entry));
      build_program_control_area(pcb, rcb, entry, reference, frame, ccb);
      return 0;
    }
    case kMethodEntry: {
      auto* method = static_cast<const METHOD_INFORMATION_BLOCK*>(block);
      // A method entry neither starts the run unit nor records a first program; it goes straight
      // to the checks, with the description taken from the method's block.
      check_entry(pcb, rcb, describe_method(method));
      build_method_control_area(pcb, rcb, method, static_cast<const METHOD_OBJECT_RECORD*>(reference), frame, ccb);
      return 0;
    }
    case kEndFromProgram:
    case kEndFromHost:
      return end_run_unit(pcb, rcb, code, block);
    default:
      // The abnormal end issues message 99 with the code itself.
      abnormal_end(pcb, 0, 9999);
  }
}
