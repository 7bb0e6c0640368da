// Closing the files left open (QTR5FCLO, QTR5FCLS): when a program's file
// tables are released, when a run unit ends and when the runtime ends, every
// file still open is closed through the close routine its driver keeps in
// the file's work area. Files of the older FILE STATUS levels are not closed
// implicitly: they are reported as left open (message 301).

#include <cstring>
#include <string>

#include "files/drivers/file_control_block.h"
#include "files/drivers/file_work_area.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

enum : int32_t { kCloseByName = 0, kCloseRunUnit = 4, kCloseProcess = 8 };

constexpr uint32_t kLeftOpenMessage = 301;
constexpr uint8_t kCurrentStatusLevel = 3;

const char* open_mode_word(uint8_t mode) {
  static const char* const kWords[] = {"INPUT", "I-O", "OUTPUT", "EXTEND"};
  return mode >= 1 && mode <= 4 ? kWords[mode - 1] : "??????";
}

// The severity of message 301 from the fix-level record: byte 11 0xFF "U",
// byte 12 0xFF "I", else "E".
char left_open_severity(const PCB* pcb) {
  const auto* record = static_cast<const uint8_t*>(pcb->fix_level_record);
  if (record == nullptr) return 'E';
  if (record[11] == 0xFF) return 'U';
  if (record[12] == 0xFF) return 'I';
  return 'E';
}

void report_left_open(PCB* pcb, FileWorkArea* area) {
  area->state_flags |= FWA_REPORTED_LEFT_OPEN;
  char severity[2] = {left_open_severity(pcb), '\0'};
  std::string program = work_area_program(area);
  std::string file = work_area_file_name(area);
  pcb->vector.QTR1MESM(pcb, kLeftOpenMessage, 0, 4, severity, program.c_str(), file.c_str(),
                       open_mode_word(area->open_mode));
  if (severity[0] == 'U') abnormal_end(pcb, 0, kLeftOpenMessage);
}

// Closes one file left open, or reports it when the core does not close it.
void end_file(PCB* pcb, void* owner, FileWorkArea* area, int32_t code) {
  if (area->status_level >= kCurrentStatusLevel && (area->state_flags & (FWA_BUSY | FWA_CLOSED)) == 0) {
    if (area->close_routine != nullptr) area->close_routine(owner, area, code);
    return;
  }
  if ((area->state_flags & (FWA_BUSY | FWA_REPORTED_LEFT_OPEN)) == 0) report_left_open(pcb, area);
}

bool belongs_to(const FileWorkArea* area, std::string_view program) {
  return area->program_name != nullptr && std::string_view(area->program_name, area->program_name_length) == program;
}

// Walks a chain of work areas; a close unlinks the area it closed, so the
// next one is taken first.
void end_chain(PCB* pcb, void* owner, FileWorkArea* head, int32_t close_code, const char* program) {
  for (FileWorkArea* area = head; area != nullptr;) {
    FileWorkArea* next = area->next;
    if (program == nullptr || belongs_to(area, program)) end_file(pcb, owner, area, close_code);
    area = next;
  }
}

// The process-wide routines the print and presentation layers recorded, in
// their fixed order, each only when its block exists.
void call_process_end_routines(PCB* pcb) {
  if (pcb->presentation_area && pcb->presentation_area->end_routine) pcb->presentation_area->end_routine(pcb);
  if (pcb->gdi_shared_state && pcb->gdi_shared_state->run_unit_end) pcb->gdi_shared_state->run_unit_end(pcb);
  if (pcb->print_stream_binding && pcb->print_stream_binding->unbind) pcb->print_stream_binding->unbind(pcb);
  if (pcb->spool_print_library && pcb->spool_print_library->release) pcb->spool_print_library->release(pcb);
}

// Whether a program's file is to be closed when its table is released: open,
// without an error, and its work area neither busy, closed nor kept open.
bool closes_with_its_program(const FileControlBlock* file) {
  if ((file->state_flags & FCB_OPEN) == 0 || (file->error_byte & FCB_ERROR)) return false;
  const auto* area = static_cast<const FileWorkArea*>(file->work_area);
  return area != nullptr && (area->state_flags & (FWA_BUSY | FWA_CLOSED)) == 0 &&
         (area->keep_flags & FWA_KEEP_OPEN) == 0;
}

}  // namespace

std::string work_area_program(const FileWorkArea* area) {
  std::string_view name(area->program_name ? area->program_name : "",
                        area->program_name ? area->program_name_length : 0);
  if (area->second_name_flag != 1) return "PGM=" + std::string(name);
  std::string text = "CLASS=";
  if (area->second_name) text.append(area->second_name, area->second_name_length);
  return text + " METHOD=" + std::string(name);
}

std::string work_area_file_name(const FileWorkArea* area) {
  std::string_view raw(area->file_name ? area->file_name : "", area->file_name ? area->file_name_length : 0);
  return file_name_for_message(area->code_set, raw, area->name_kind);
}

intptr_t close_files_slot(intptr_t block, intptr_t code, intptr_t name, intptr_t, intptr_t, intptr_t, intptr_t,
                          intptr_t) {
  return QTR5FCLS(reinterpret_cast<void*>(block), static_cast<int32_t>(code), reinterpret_cast<const char*>(name));
}

intptr_t close_program_files_slot(intptr_t rcb, intptr_t flag, intptr_t list, intptr_t, intptr_t, intptr_t, intptr_t,
                                  intptr_t) {
  return QTR5FCLO(reinterpret_cast<RCB*>(rcb), static_cast<int32_t>(flag), reinterpret_cast<const void*>(list));
}

}  // namespace runcore

int32_t QTR5FCLS(void* block, int32_t code, const char* name) {
  using namespace runcore;
  switch (code) {
    case kCloseRunUnit:
    case kCloseByName: {
      auto* rcb = static_cast<RCB*>(block);
      if (code == kCloseByName && name == nullptr) return 0;
      end_chain(rcb->pcb, rcb, rcb->open_files, FWA_CLOSE_RUN_UNIT, code == kCloseByName ? name : nullptr);
      return 0;
    }
    case kCloseProcess: {
      auto* pcb = static_cast<PCB*>(block);
      lock_process(pcb, LOCK_OPEN_FILE_LIST);
      end_chain(pcb, pcb, pcb->open_files, FWA_CLOSE_PROCESS, nullptr);
      pcb->open_files = nullptr;
      unlock_process(pcb, LOCK_OPEN_FILE_LIST);
      call_process_end_routines(pcb);
      return 0;
    }
    default:
      return 0;
  }
}

int32_t QTR5FCLO(RCB* rcb, int32_t flag, const void* list) {
  using namespace runcore;
  if (flag != 0) abnormal_end(rcb->pcb, 0, 9999);
  const auto* tables = static_cast<const FILE_TABLE_LIST*>(list);
  if (tables == nullptr) return 0;
  const FILE_TABLE_PAIR* pairs = tables->pairs;
  for (uint32_t i = 0; i < tables->count; ++i) {
    const PROGRAM_FILE_TABLE* table = pairs[i].table;
    if (table == nullptr) continue;
    const uint32_t* offsets = table->offsets;
    for (uint32_t j = 0; j < table->count; ++j) {
      auto* file = reinterpret_cast<FileControlBlock*>(pairs[i].base + offsets[j]);
      if (!closes_with_its_program(file)) continue;
      auto* area = static_cast<FileWorkArea*>(file->work_area);
      if (area->close_routine != nullptr) area->close_routine(rcb, area, FWA_CLOSE_RUN_UNIT);
    }
  }
  return 0;
}
