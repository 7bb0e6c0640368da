// OPEN of presentation files and presentation-route print files: the
// process set-up, then file by file the checks, the work area, the control
// area and the dispatcher's qfdlopen, and at the end the reports of the
// files that failed.

#include <array>
#include <cstring>
#include <vector>

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/spooldriver/spool_open.h"

namespace spooldriver {
namespace {

using printfiles::set_status;

// Handed to QTR1ABND by open_files when report_status answers 0 for a file that failed.
constexpr int32_t kUnhandledOpenFailure = 554;

using ExtraText = std::array<char, kExtraTextSize>;

// Every listed file fails with the reason the process set-up gave.
void fail_setup(FileControlBlock* file, const SetupResult& setup, char* extra) {
  // The last two reasons share lock result -3 and hand on the system code; the other lock failures
  // pass 0.
  switch (setup.reason) {
    case kSetupNoDispatcher: return set_status(file, 103, "LOAD-ZWD  ");
    case kSetupNoMemory: return set_status(file, 39, "");
    case kSetupLockAbandoned: return set_lock_failure(file, extra, -1, 0);
    case kSetupLockTimeout: return set_lock_failure(file, extra, -2, 0);
    case kSetupNoMutex:
    case kSetupLockFailed: return set_lock_failure(file, extra, -3, setup.system_code);
    case kSetupDone: return;
  }
}

// The first match decides, so a busy file gets 51 even when its open flag is set too. A file
// without a work area skips the busy test. The open mode is checked last and for print files
// alone, which must have mode 3 (OUTPUT).
bool check_open_state(FileControlBlock* file, bool presentation) {
  SpoolFileArea* work = spool_area_of(file);
  if (work != nullptr && (work->header.state_flags & FWA_BUSY)) {
    set_status(file, 51, "BLKED-FILE");
  } else if (file->state_flags & FCB_OPEN) {
    set_status(file, 29, "DUPL-OPEN ");
  } else if (file->state_flags & FCB_CLOSED_WITH_LOCK) {
    set_status(file, 26, "LOCKED    ");
  } else if (!presentation && file->open_mode != 3) {
    set_status(file, 2, "OPEN-MODE ");
  } else {
    return true;
  }
  return false;
}

// The debugger's event numbers the modes differently from the control block: I-O is 2 in the file
// and 3 in the event, OUTPUT is 3 in the file and 2 in the event. Other modes than these and INPUT
// become 0.
uint16_t debug_open_mode(uint8_t mode) {
  switch (mode) {
    case 1: return 1;
    case 3: return 2;
    case 2: return 3;
    default: return 0;
  }
}

// An error code OPEN interprets itself; false for the others.
bool open_error_code(FileControlBlock* file, SpoolFileArea* work, char* extra) {
  uint32_t system_code = work->extension.system_error;
  // With a system code the name moves into the extra detail and the status text stays empty: error
  // code 19 with system code 1407 gives 133 and "CRT-WINDOW:CODE=0x57F". Without one the bare name
  // is the status text.
  auto window_failure = [&](int16_t result, const char* name) {
    if (system_code != 0) {
      set_status(file, result, "");
      set_extra_detail(file, extra, hex_text(std::string(name) + ":CODE=", system_code));
    } else {
      set_status(file, result, name);
    }
  };
  switch (work->psca.error_code) {
    case 16: set_status(file, 131, "CSET"); return true;
    case 18: window_failure(132, "WIN-CLASS"); return true;
    case 19: window_failure(133, "CRT-WINDOW"); return true;
    case 200: set_status(file, 126, "FCB"); return true;
    default: return false;
  }
}

// The dispatcher's answer to qfdlopen: true when the file is open.
bool take_open_answer(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work, int32_t result,
                      char* extra) {
  if (result == 0) {
    copy_detail_code(area, file, work->status.detail_code);
    return true;
  }
  // True here lets open_file complete the OPEN as it does after a 0 answer, but no detail code is
  // copied to the program.
  if (debugger_takes_over(area, work, result)) {
    send_debug_event(area, work, 0, debug_open_mode(file->open_mode));
    return true;
  }
  // The codes open_error_code knows have their status by now; the rest go on to apply_failure.
  if (result == PSCA_FAILED_WITH_ERROR_CODE && open_error_code(file, work, extra)) return false;
  apply_failure(area, work, file, result, extra);
  return false;
}

void complete_open(FileControlBlock* file, SpoolFileArea* work, const OpenPlan& plan) {
  LDWA* ldwa = process_area(work->extension.rcb->pcb);
  work->font_flags = work->extension.font_flags;
  if (!plan.presentation && (work->font_flags & (PSCA_FONT_TABLE | PSCA_FONT_STYLES))) {
    // A FONT( ) name taken from the resolved name wins over the process-wide table. With neither,
    // font_table_name is left as it was.
    if (work->extension.font_table_name != nullptr) {
      work->font_table_name = work->extension.font_table_name;
    } else if (ldwa->font_table[0] != '\0') {
      work->font_table_name = ldwa->font_table;
    }
  }
  // Mode 1 gets just the read slot, mode 2 gets both, and any other mode just the write slot.
  if (file->open_mode != 1) file->slots[0] = write_slot();
  if (file->open_mode == 1 || file->open_mode == 2) file->slots[1] = read_slot();
  file->work_area = work;
  work->file = file;
  // The flags are rebuilt, not added to: FCB_INITIALIZED is the one earlier flag that survives.
  file->state_flags = static_cast<uint8_t>(FCB_OPEN | (file->state_flags & FCB_INITIALIZED));
  work->header.last_operation = 'O';
  // Left set, the busy flag would make check_open_state refuse a second OPEN with 51 instead of
  // 29.
  work->header.state_flags &= static_cast<uint8_t>(~FWA_BUSY);
}

void open_file(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, char* extra) {
  printfiles::clear_status(file);
  reset_detail_code_item(area, file);
  OpenPlan plan = plan_open(area, file);
  if (!check_open_state(file, plan.presentation)) return;
  if (!allocate_item_buffers(area, file, plan)) return;
  SpoolFileArea* work = allocate_work_area(area, file, plan, extra);
  if (work == nullptr) {
    // No work area has taken over the item buffers yet, so they must be given back here by hand.
    free_item_buffers(area->rcb, plan.run_unit, plan.buffer_104, plan.buffer_108);
    return;
  }
  fill_work_area(area, file, plan, work);
  bool opened = false;
  if (build_control_area(area, file, plan, work, extra)) {
    int32_t result = call_dispatcher(work, "OPEN", process_area(area->pcb)->view.qfdlopen);
    opened = take_open_answer(area, file, work, result, extra);
  }
  // Runs whether or not the OPEN succeeded, because the default FCB text is needed no longer than
  // the dispatcher's call.
  release_open_fcb(area->rcb, work);
  if (opened) return complete_open(file, work, plan);
  free_work_area(area->rcb, area->pcb, work);
}

}  // namespace

int32_t open_files(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list) {
  // An empty list returns before the process set-up is even tried.
  if (list == nullptr || list->count == 0) return 0;
  // Extra detail texts must outlive the reports, after every file.
  std::vector<ExtraText> extras(list->count);
  SetupResult setup = set_up_process(area);
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (setup.reason != kSetupDone) {
      // open_file clears the status on the other path, so it has to be done here before the set-up
      // failure is written.
      printfiles::clear_status(file);
      fail_setup(file, setup, extras[i].data());
    } else {
      open_file(area, file, extras[i].data());
    }
  }
  PCB* pcb = area->pcb;
  // Reporting waits until each file has been tried, so one file's failure does not keep the files
  // after it from being opened.
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (!(file->error_byte & FCB_RESULT_PENDING)) continue;
    if (printfiles::report_status(area, file) == 0) pcb->vector.QTR1ABND(pcb, 1, kUnhandledOpenFailure);
    // The extra text may lie in extras, which ends with this call, so the file must not keep a
    // pointer to it.
    clear_extra_detail(file);
  }
  return 0;
}

}  // namespace spooldriver
