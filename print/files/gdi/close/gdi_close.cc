// The end of GDI print files: CLOSE (request 2), the close of every listed
// open file (request 5), the close the runtime core performs for files left
// open at STOP RUN or at the end of the runtime (QTR5PGDI_yclosee), and the
// release of the process-wide state (QTR5PGDI_yrunfinl).
//
// Closing ends the last page and the document (the job then goes to the
// print system or stays in the spool folder), frees the fonts, the printer
// and every block, and the state. When an end call fails for any file of
// one CLOSE, every file of it fails and keeps its state, blocked.

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/gdi/device_context.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "platform/print/print_job.h"
#include "print/files/gdi/overlays/form_overlay.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/status/gdi_status.h"

namespace printfiles {
namespace {

constexpr int32_t kCloseStatement = 2;
constexpr int32_t kCloseListed = 5;
constexpr int32_t kCloseRunUnit = 6;
constexpr int32_t kCloseProcess = 8;
constexpr int32_t kUnhandledCloseFailure = 552;
constexpr int32_t kCloseAtEndMessage = 302;
constexpr int32_t kReportClosedAtEnd = 0x202;
constexpr uint8_t kWithLock = 0x08;
constexpr int32_t kEndCallFailed = 99;

// The blocks of one close: the control area the steps use (a PCB-only one
// at the end of the runtime, with a stand-in run unit that names the PCB).
struct CloseContext {
  PROGRAM_CONTROL_AREA* area;
  int32_t code;
};

int32_t check_close_state(FileControlBlock* file) {
  clear_status(file);
  GdiFileState* state = gdi_state_of(file);
  if (state == nullptr) {
    set_status(file, 30, "NOT-OPENED", FCB_STEP_STOP | FCB_STEP_FAILED);
    return -1;
  }
  if (state->header.state_flags & FWA_BUSY) {
    set_status(file, 51, "BLKED-FILE", FCB_STEP_STOP | FCB_STEP_FAILED);
    file->request_flags &= static_cast<uint8_t>(~FCB_STEP_RELEASE_FWA);
    return -1;
  }
  state->header.state_flags |= FWA_BUSY;
  return 0;
}

void remember_error(int error) {
  platform::os::set_last_error(platform::os::windows_error_from_errno(error > 0 ? error : EIO));
}

// The end of one file's output: its last page and its document, then its
// resources. 0, or 99 when an end call failed.
int32_t end_file_output(RCB* rcb, GdiFileState* state) {
  int32_t result = 0;
  platform::gdi::DeviceContext* dc = state->printer_dc;
  if (state->page_flags & PAGE_FLAG_STARTED) {
    if (int error = dc->end_page_status(); error != 0) {
      remember_error(error);
      result = kEndCallFailed;
    }
    state->page_flags &= static_cast<uint8_t>(~PAGE_FLAG_STARTED);
  }
  end_overlay_output(state);
  if (state->face_flags2 & FACE2_DOCUMENT_STARTED) {
    if (end_print_document(state) != 0) result = kEndCallFailed;
  }
  release_file_resources(rcb, state);
  return result;
}

// A file whose device context a failed restart of its document took away
// has nothing to end: its CLOSE reports the failure the restart left.
void report_lost_device(const CloseContext& c, FileControlBlock* file, const GdiFileState* state) {
  set_status(file, 4, "", FCB_STEP_STOP | FCB_STEP_FAILED);
  file->request_flags &= static_cast<uint8_t>(~FCB_STEP_RELEASE_FWA);
  char text[33];
  std::snprintf(text, sizeof text, "FDBK=%X", state->restart_error);
  set_extended_detail(c.area, file, text);
}

int32_t end_gdi_output(const CloseContext& c, FILE_CONTROL_BLOCK_LIST* list) {
  int32_t result = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (file->request_flags & FCB_STEP_STOP) continue;
    if (GdiFileState* state = gdi_state_of(file)) {
      if (state->printer_dc == nullptr) {
        report_lost_device(c, file, state);
        release_file_resources(c.area->rcb, state);
        result = kEndCallFailed;
      } else if (end_file_output(c.area->rcb, state) != 0) {
        result = kEndCallFailed;
      }
    }
  }
  return result;
}

void report_close_result(const CloseContext& c, FileControlBlock* file, int32_t result) {
  if (result == 0) return;
  set_status(file, 2, "", FCB_STEP_STOP | FCB_STEP_FAILED);
  file->request_flags &= static_cast<uint8_t>(~FCB_STEP_RELEASE_FWA);
  char text[33];
  std::snprintf(text, sizeof text, "ERFLD=%X", platform::os::last_error());
  set_extended_detail(c.area, file, text);
}

int32_t finish_closed_file(const CloseContext& c, FileControlBlock* file) {
  PCB* pcb = c.area->pcb;
  if (file->result_code != 0) pcb->vector.QTR1ABND(pcb, 1, kUnhandledCloseFailure);
  if (file->phrase_flags & kWithLock) file->state_flags |= FCB_CLOSED_WITH_LOCK;
  GdiFileState* state = gdi_state_of(file);
  state->header.last_operation = 'C';
  state->header.state_flags |= FWA_BUSY;
  free_gdi_state(c.area->rcb, pcb, file);
  file->state_flags &= static_cast<uint8_t>(~FCB_OPEN);
  for (FileOperation& slot : file->slots) slot = gdi_operation_slot();
  file->work_area = nullptr;
  file->open_mode = 0;
  return 0;
}

int32_t report_close_failure(const CloseContext& c, FileControlBlock* file) {
  PCB* pcb = c.area->pcb;
  GdiFileState* state = gdi_state_of(file);
  if (state != nullptr) state->header.state_flags |= FWA_BUSY;
  if (c.code == kCloseStatement) {
    for (FileOperation& slot : file->slots) slot = gdi_operation_slot();
    if (report_status(c.area, file) == 0) pcb->vector.QTR1ABND(pcb, 1, kUnhandledCloseFailure);
  } else {
    if (state != nullptr) {
      state->header.end_message = kCloseAtEndMessage;
      state->header.end_letters[0] = 'U';
      state->header.end_letters[1] = 'C';
      pcb->vector.QTR5IOER(reinterpret_cast<PROGRAM_CONTROL_AREA*>(pcb), kReportClosedAtEnd, &state->header);
    }
    pcb->vector.QTR1ABND(pcb, 0, kCloseAtEndMessage);
  }
  release_extended_detail(c.area, file);
  return -1;
}

int32_t close_files(const CloseContext& c, FILE_CONTROL_BLOCK_LIST* list) {
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (check_close_state(file) == 0) release_record_areas(c.area->rcb, file);
  }
  int32_t result = end_gdi_output(c, list);
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    if (!(file->request_flags & FCB_STEP_STOP)) report_close_result(c, file, result);
  }
  int32_t outcome = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    outcome = (file->request_flags & FCB_STEP_FAILED) ? report_close_failure(c, file) : finish_closed_file(c, file);
  }
  return outcome;
}

}  // namespace

int32_t end_print_document(GdiFileState* state) {
  auto* job = static_cast<platform::print::PrintJob*>(state->print_job);
  // A document without pages makes no job: its PDF would print a blank sheet.
  bool pages = state->printer_dc->pages_ended() > 0 || (state->page_flags & PAGE_FLAG_STARTED);
  int error = state->printer_dc->end_doc();
  if (job != nullptr && !pages) {
    job->abandon();
  } else if (error == 0 && job != nullptr) {
    error = job->finish();
  }
  delete job;
  state->print_job = nullptr;
  state->face_flags2 &= static_cast<uint8_t>(~FACE2_DOCUMENT_STARTED);
  if (error == 0) return 0;
  remember_error(error == platform::print::kJobCancelled ? ECANCELED : error);
  return kEndCallFailed;
}

int32_t close_gdi_files(PROGRAM_CONTROL_AREA* area, int32_t close_code, FILE_CONTROL_BLOCK_LIST* list) {
  if (list == nullptr || list->count == 0) return 0;
  return close_files({area, close_code}, list);
}

int32_t close_listed_files(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list) {
  if (list == nullptr) return 0;
  std::unique_ptr<FileControlBlock*[]> storage(new FileControlBlock*[list->count + 2]);
  auto* open = reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(storage.get());
  open->count = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    GdiFileState* state = gdi_state_of(list->files[i]);
    if (state != nullptr && !(state->header.state_flags & FWA_BUSY)) open->files[open->count++] = list->files[i];
  }
  if (open->count == 0) return 0;
  return close_files({area, kCloseListed}, open);
}

int32_t release_shared_state(PCB* pcb) {
  GdiSharedState* shared = shared_state(pcb);
  if (shared == nullptr) return 0;
  auto* cache = static_cast<SharedFontCache*>(shared->head.font_cache);
  while (cache != nullptr) {
    for (uint32_t i = 0; i < cache->count && i < kFontCacheEntries; ++i) {
      platform::gdi::delete_object(cache->entries[i].font);
    }
    SharedFontCache* next = cache->next;
    void* block = cache;
    pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
    cache = next;
  }
  if (shared->head.overlay_library != nullptr) platform::os::free_library(shared->head.overlay_library);
  pcb->gdi_shared_state = nullptr;
  void* block = shared;
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
  return 0;
}

}  // namespace printfiles

int32_t QTR5PGDI_yclosee(void* owner, FileWorkArea* work_area, int32_t code) {
  using namespace printfiles;
  auto* state = reinterpret_cast<GdiFileState*>(work_area);
  int32_t close_code = code == kCloseProcess ? kCloseProcess : kCloseRunUnit;
  // At the end of the runtime the steps have the PCB only: a stand-in run
  // unit names it for the memory service.
  std::unique_ptr<RCB> stand_in;
  RCB* rcb = nullptr;
  PCB* pcb = nullptr;
  if (close_code == kCloseProcess) {
    pcb = static_cast<PCB*>(owner);
    stand_in = std::make_unique<RCB>();
    stand_in->pcb = pcb;
    rcb = stand_in.get();
  } else {
    rcb = static_cast<RCB*>(owner);
    pcb = rcb->pcb;
  }
  PROGRAM_CONTROL_AREA area{};
  area.pcb = pcb;
  area.rcb = rcb;
  FileDescriptionBlock description{};
  description.name_kind = state->header.name_kind;
  FileControlBlock file{};
  file.state_flags = FCB_OPEN;
  file.open_mode = state->header.open_mode;
  file.description = &description;
  file.work_area = state;
  file.option_byte = state->header.option_flags;
  file.assign_text = state->header.file_name;
  file.assign_length = state->header.file_name_length;
  FILE_CONTROL_BLOCK_LIST one{1, {&file}};
  return close_gdi_files(&area, close_code, &one);
}

int32_t QTR5PGDI_yrunfinl(PCB* pcb) { return printfiles::release_shared_state(pcb); }
