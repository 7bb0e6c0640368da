// READ of an open presentation file (QTR5XSPS_yread): the items and the
// resume descriptor into the control area, the dispatcher's qfdlread, and
// its answer back into the program. The destination may complete the READ
// for another open presentation file of the run unit (cell 2) and have the
// program resume at one of its own resume points (cell 1).

#include <cstring>

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {
namespace {

constexpr int32_t kDebugRead = 2;
constexpr uint8_t kVariableRecords = 0x08;
constexpr uint8_t kNoSuchFile = 10;           // error code: cell 2 names no open presentation file
constexpr uint8_t kRecordTooLong = 208;       // error code: more than the record area holds

// The open presentation file whose control block the destination put in
// cell 2: found by its address among the driver's work areas on the run
// unit's and the process's lists, never by following the cell.
SpoolFileArea* completing_area(const PROGRAM_CONTROL_AREA* area, SpoolFileArea* own, void* cell) {
  if (cell == own->file) return own;
  auto matches = [cell](FileWorkArea* head) -> SpoolFileArea* {
    for (FileWorkArea* at = head; at != nullptr; at = at->next) {
      if (std::memcmp(at->eye_catcher, "XSPS", 4) != 0) continue;
      auto* work = reinterpret_cast<SpoolFileArea*>(at);
      if (work->file == cell && work->psca.file_kind == PSCA_PRESENTATION_FILE) return work;
    }
    return nullptr;
  };
  if (SpoolFileArea* found = matches(area->rcb->open_files)) return found;
  PCB* pcb = area->pcb;
  if (printfiles::take_lock(pcb, LOCK_OPEN_FILE_LIST).result != 0) return nullptr;
  SpoolFileArea* found = matches(pcb->open_files);
  printfiles::release_lock(pcb, LOCK_OPEN_FILE_LIST);
  return found;
}

void set_status_item(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  if (file->file_status != nullptr) std::memset(file->file_status, ebcdic_program(area) ? 0xF0 : '0', 2);
}

// The resume point of the program the destination chose, when it is one
// the program registered; 0 otherwise.
intptr_t registered_point(const PROGRAM_CONTROL_AREA* area, uintptr_t cell) {
  const FRAME_BLOCK* block = area->format_level >= 64 ? area->frame_block : &area->legacy_frame_block;
  const RESUME_TABLE* table = block != nullptr ? block->resume_table : nullptr;
  if (table == nullptr || cell == 0) return 0;
  for (uint32_t i = 0; i < table->count; ++i) {
    if (static_cast<uintptr_t>(table->points[i]) == cell) return table->points[i];
  }
  return 0;
}

struct ReadOutcome {
  int32_t answer;
  bool resume;
};

ReadOutcome read_record(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work) {
  PSCA& psca = work->psca;
  bool presentation = psca.file_kind == PSCA_PRESENTATION_FILE;
  bool takes_items = (work->extension.destination_mode & PSCA_DESTINATION_TAKES_ITEMS) != 0;
  begin_record_operation(area, file, work);
  if (presentation) {
    if (!takes_items) put_items(area, file, work);
    PROGRAM_CONTROL_AREA* caller = nullptr;
    psca.continuation = area->pcb->vector.QTR0RTNA != nullptr ? area->pcb->vector.QTR0RTNA(area->rcb, &caller) : 0;
    work->resume = {2, &work->resume_cells[0], sizeof(void*), &work->resume_cells[1], sizeof(void*)};
    work->resume_cells[0] = reinterpret_cast<void*>(psca.continuation);
    work->resume_cells[1] = file;
  }
  int32_t result = call_dispatcher(work, "READ", process_area(area->pcb)->view.qfdlread);

  FileControlBlock* target = file;
  SpoolFileArea* target_work = work;
  if (presentation) {
    target_work = completing_area(area, work, work->resume_cells[1]);
    if (target_work == nullptr) {
      target_work = work;
      psca.error_code = kNoSuchFile;
      result = PSCA_FAILED_WITH_ERROR_CODE;
    }
    target = target_work->file;
    set_status_item(area, target);
  }
  bool resume = presentation && ((file->description->item_flags & 0x40) || takes_items);
  bool variable = (target->description->record_flags & kVariableRecords) != 0;

  if (debugger_takes_over(area, work, result)) {
    send_debug_event(area, work, kDebugRead, 0);
    if (variable) target->record_length = static_cast<int32_t>(target->description->maximum_record);
    target_work->header.last_operation = 'R';
    return {0, resume};
  }
  // A record longer than the record area holds is refused, never taken.
  bool too_long = psca.record_length > psca.maximum_record_length;
  if (result == 0 && too_long) {
    psca.error_code = kRecordTooLong;
    result = PSCA_FAILED_WITH_ERROR_CODE;
  }
  if (presentation && !takes_items) get_items(area, target, target_work);
  int32_t answer = 0;
  if (result != 0) {
    // The mappings read the completing file's status area and error code.
    if (target_work != work) {
      std::memcpy(target_work->status.detail_code, work->status.detail_code, 4);
      target_work->psca.error_code = psca.error_code;
    }
    apply_failure(area, target_work, target, result, target_work->extra_text);
    answer = report_record_failure(area, target);
    if (work->status.detail_code[0] != '0' || too_long) return {answer, resume};
  } else {
    copy_detail_code(area, target, work->status.detail_code);
  }
  target->record_area = psca.record;
  if (variable) target->record_length = static_cast<int32_t>(psca.record_length);
  target_work->header.last_operation = 'R';
  return {answer, resume};
}

}  // namespace
}  // namespace spooldriver

int32_t QTR5XSPS_yread(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace spooldriver;
  SpoolFileArea* work = spool_area_of(file);
  ReadOutcome outcome = read_record(area, file, work);
  if (outcome.resume) {
    auto cell = reinterpret_cast<uintptr_t>(work->resume_cells[0]);
    intptr_t point = cell != work->psca.continuation ? registered_point(area, cell) : 0;
    if (point != 0) area->pcb->vector.QTR0RWND(static_cast<CBL_FRAME*>(area->rcb->current_frame), point, nullptr);
  }
  return outcome.answer;
}
