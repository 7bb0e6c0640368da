// CLOSE of text print files (the statement, request 5's close of the files
// still open, and the close of a file left open at STOP RUN or at the end
// of the runtime), the close of a file's unit (request 3) and the group
// request (7). A CLOSE runs in phases over its list: the checks, one group
// close of every file that passed, the results file by file, then the
// release of each closed file's FWA or the report of its failure.

#include <cstring>
#include <vector>

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/text/text_driver.h"

namespace printfiles {
namespace {

// Both marks together make a failure. The handled mark alone belongs to an absent optional file,
// which has nothing to close at the layer but still ends as a good CLOSE; the phases therefore ask
// passed() when they mean to skip both cases, and TEXT_STEP_FAILED when they mean only failures.
constexpr uint8_t kFailedMarks = TEXT_STEP_HANDLED | TEXT_STEP_FAILED;
constexpr uint8_t kDuplicateCloseOption = 0x40;  // PCB.file_flags: @ZEV_FILE_DUP_CLOSE is YES
constexpr int32_t kCloseReportEnd = 552;
constexpr int32_t kEndCloseMessage = 302;
constexpr int32_t kStreamDriverEnd = 362;
constexpr int32_t kEndCloseReport = 514;
constexpr uint8_t kOpenInput = 1;

// Where a close runs: the program's control area (null for a close no
// program asked for), the process, the run unit (null at the end of the
// runtime) and the request code.
struct CloseFrame {
  PROGRAM_CONTROL_AREA* area;
  PCB* pcb;
  RCB* rcb;
  int32_t code;

  // The layer's first argument is the RCB while a run unit exists and the PCB once only the
  // runtime is left, so a null rcb selects the PCB.
  void* first() const { return rcb != nullptr ? static_cast<void*>(rcb) : static_cast<void*>(pcb); }
  // Only a CLOSE statement has a program that can take a status. Every other code that reaches
  // finish_failed ends the run unit.
  bool statement() const { return code == DRIVER_CLOSE; }
  int32_t layer(int32_t request, const void* block, intptr_t a4 = 0) const {
    return access_method(pcb, first(), request, block, a4);
  }
  int32_t report(FileControlBlock* file) const { return report_status(area, file); }
  // The option bits 0xA0 choose the same memory service here as they do when the OPEN allocates a
  // record area, so the two tests must stay alike. The pointer comes in by reference and is
  // nulled, which makes a second call do nothing.
  void free_memory(FileControlBlock* file, void*& block) const {
    if (block == nullptr) return;
    if (rcb != nullptr && (file->option_byte & 0xA0)) {
      pcb->vector.QTR1TMEM(rcb, MEM_FREE, &block, 0);
    } else {
      pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
    }
    block = nullptr;
  }
};

bool passed(const FileControlBlock* file) { return (file->request_flags & (TEXT_STEP_HANDLED | TEXT_STEP_FAILED)) == 0; }
bool lw_stream(const TextPrintArea* fwa) { return (fwa->stream.kind_flags & STREAM_KIND_LW) != 0; }

// A file that passes leaves with its FWA marked busy, so any other request that meets it before
// the close is finished gets "BLKED-FILE". An absent optional file is only marked handled, with
// result 0, and becomes busy later in finish_closed.
void close_checks(FileControlBlock* file) {
  clear_status(file);
  TextPrintArea* fwa = text_area_of(file);
  if (fwa != nullptr && (fwa->header.state_flags & FWA_BUSY)) {
    fail_file(file, 51, "BLKED-FILE");
  } else if (fwa == nullptr) {
    fail_file(file, 30, "NOT-OPENED");
  } else if (fwa->header.position_flags & TEXT_OPTIONAL_ABSENT) {
    set_status(file, 0, "*UNOPN CL*", TEXT_STEP_HANDLED);
    file->error_byte &= static_cast<uint8_t>(~FCB_RESULT_PENDING);
  } else {
    fwa->header.state_flags |= FWA_BUSY;
  }
}

// The message number and the letters go into the FWA header first, because the report with request
// 514 receives that header and not the file block. Without an FWA the report is left out and only
// the abnormal end follows.
[[noreturn]] void end_run_unit(const CloseFrame& frame, FileControlBlock* file, int32_t message) {
  if (TextPrintArea* fwa = text_area_of(file)) {
    fwa->header.end_message = static_cast<uint16_t>(message);
    fwa->header.end_letters[0] = 'U';
    fwa->header.end_letters[1] = 'C';
    frame.pcb->vector.QTR5IOER(reinterpret_cast<PROGRAM_CONTROL_AREA*>(frame.pcb), kEndCloseReport, &fwa->header);
  }
  frame.pcb->vector.QTR1ABND(frame.pcb, 0, message);
  // This tells the compiler that control does not come back from QTR1ABND, so no path may rely on
  // code after a call of end_run_unit.
  __builtin_unreachable();
}

// The close's feedback of a file whose access-method close failed.
void map_close_feedback(const CloseFrame& frame, FileControlBlock* file, TextPrintArea* fwa, int32_t feedback) {
  switch (feedback) {
    case 0x7F21: return fail_file(file, 21, "*NO SPACE*");
    case 0x7F27: return fail_file(file, 134, "ABANDONED ");
    case 0x7F28:
    case 0x7F29:
      // The long detail the layer left stays.
      file->result_code = feedback == 0x7F28 ? 135 : 136;
      file->error_byte |= FCB_RESULT_PENDING;
      file->request_flags |= kFailedMarks;
      return;
    default:
      std::memset(file->detail_text, ' ', sizeof file->detail_text);
      // The layer writes its error text through this pointer, so it must lead to the blanked
      // detail of this file before the request. The request's return value becomes the file's
      // result.
      fwa->acb.detail_text = file->detail_text;
      file->result_code = static_cast<int16_t>(frame.layer(AM_ACB_ERROR_TEXT, &fwa->acb));
      file->error_byte |= FCB_RESULT_PENDING;
      file->request_flags |= kFailedMarks;
  }
}

// The feedback comes back in the ACB's answer field; the return value of the layer call itself is
// not used.
int32_t query_result(const CloseFrame& frame, ACB* acb) {
  acb->sub_code = AM_QUERY_RESULT;
  frame.layer(AM_QUERY_ACB, acb);
  return static_cast<int32_t>(acb->answer);
}

// The reel check of a file closed with a unit option.
void reel_check(const CloseFrame& frame, FileControlBlock* file, TextPrintArea* fwa) {
  if (!(file->phrase_flags & (TEXT_UNIT_OPTION_6 | TEXT_UNIT_OPTION_7))) return;
  // type_code doubles as the operand of the test request, so the file's real type is saved here
  // and put back right after the call.
  uint8_t kind = fwa->acb.type_code;
  fwa->acb.sub_code = AM_TEST_OPEN_INFO;
  fwa->acb.type_code = 2;
  bool answered = frame.layer(AM_TEST_ACB, &fwa->acb) != 0;
  fwa->acb.type_code = kind;
  // A nonzero answer means the test for operand 2 did not hold. Result 9 is set without failure
  // marks, so the file still goes through finish_closed and is reported there as a warning.
  if (answered) set_status(file, 9, "*NON-REEL*");
}

void stream_close_result(const CloseFrame& frame, FileControlBlock* file, TextPrintArea* fwa) {
  switch (fwa->stream_driver_result) {
    case 0: return;
    case -1: return fail_file(file, 39, "*NO PLIST*");
    default:
      fail_file(file, 125, std::string_view(fwa->stream_detail, sizeof fwa->stream_detail));
      // These three codes come from no CLOSE statement, so the run unit ends at once with 362. For
      // a CLOSE statement the file only stays marked with 125, and finish_failed reports it.
      if (frame.code == DRIVER_CLOSE_OPEN_FILES || frame.code == kCloseAtRunUnitEnd ||
          frame.code == kCloseAtRuntimeEnd) {
        end_run_unit(frame, file, kStreamDriverEnd);
      }
  }
}

// One group close (request 48 or 92) of the files that passed; the LW
// streams go to the print-stream driver.
void close_group(const CloseFrame& frame, FileControlBlock* const* files, uint32_t count, bool as_unit) {
  std::vector<FileControlBlock*> through_layer;
  for (uint32_t i = 0; i < count; ++i) {
    FileControlBlock* file = files[i];
    if (!passed(file)) continue;
    TextPrintArea* fwa = text_area_of(file);
    if (lw_stream(fwa)) {
      // Function 2 ends the stream in the print-stream driver, one file at a time; OPEN calls the
      // same routine with function 0. These files never enter the ACB list.
      fwa->stream_driver_result = static_cast<int32_t>(frame.pcb->vector.QTR5LWAP(
          reinterpret_cast<intptr_t>(frame.pcb), 2, reinterpret_cast<intptr_t>(file), 0, 0, 0, 0, 0));
      stream_close_result(frame, file, fwa);
    } else {
      through_layer.push_back(file);
    }
  }
  if (through_layer.empty()) return;
  void* storage = nullptr;
  // The list is sized for its header plus one pointer per file, so three files need 24 bytes after
  // the header where a pointer has 8. It must be zeroed because count, which starts at 0, serves
  // as the insertion index below.
  frame.pcb->vector.QTR1MEMO(frame.pcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &storage,
                             static_cast<uint32_t>(offsetof(ACB_LIST, acbs) + sizeof(ACB*) * through_layer.size()));
  if (storage == nullptr) {
    for (FileControlBlock* file : through_layer) fail_file(file, 39, "*NO PLIST*");
    return;
  }
  auto* acbs = static_cast<ACB_LIST*>(storage);
  for (FileControlBlock* file : through_layer) {
    TextPrintArea* fwa = text_area_of(file);
    if (file->phrase_flags & TEXT_UNIT_OPTION_6) fwa->acb.options_2 |= ACB_OPT2_CLOSE_OPTION;
    acbs->acbs[acbs->count++] = &fwa->acb;
  }
  // One request serves the whole list, so the choice between a unit close and a full close is made
  // once, from the caller's wish or from option 7 of the last file in the list.
  bool unit = as_unit || (through_layer.back()->phrase_flags & TEXT_UNIT_OPTION_7);
  // The answer only tells that something in the group went wrong. Each file is then asked for its
  // own feedback, and a feedback of 0 means that this one closed well.
  bool problem = frame.layer(unit ? AM_CLOSE_UNIT : AM_CLOSE, acbs) != 0;
  frame.pcb->vector.QTR1MEMO(frame.pcb, MEM_FREE, &storage, 0);
  for (FileControlBlock* file : through_layer) {
    TextPrintArea* fwa = text_area_of(file);
    // The option holds for this one request. A unit close leaves the ACB in use, so the bit must
    // not stay behind for the next one.
    fwa->acb.options_2 &= ~ACB_OPT2_CLOSE_OPTION;
    if (problem) {
      if (int32_t feedback = query_result(frame, &fwa->acb); feedback != 0) {
        map_close_feedback(frame, file, fwa, feedback);
        continue;
      }
    }
    reel_check(frame, file, fwa);
  }
}

// The lines the direct line writer still holds go to the files before
// they are closed; answers the files whose lines could not be written.
std::vector<FileControlBlock*> flush_lines(FileControlBlock* const* files, uint32_t count) {
  std::vector<FileControlBlock*> unwritten;
  for (uint32_t i = 0; i < count; ++i) {
    // A file whose flush fails is only collected here. Marking it failed now would make
    // close_group pass over it and leave it open in the layer.
    if (passed(files[i]) && flush_direct_lines(text_area_of(files[i])) != 0) unwritten.push_back(files[i]);
  }
  return unwritten;
}

void finish_closed(const CloseFrame& frame, FileControlBlock* file) {
  if (file->result_code != 0) {
    // A result left on a file that closed is a warning, and the error service has to answer 0 for
    // it; any other answer ends the program with 552. A close without a statement does not get as
    // far as the report, which matters because its control area may be null.
    if (!frame.statement() || frame.report(file) != 0) frame.pcb->vector.QTR1ABND(frame.pcb, 1, kCloseReportEnd);
    file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
  }
  TextPrintArea* fwa = text_area_of(file);
  void* block = fwa->block;
  frame.free_memory(file, block);
  fwa->block = nullptr;
  // The mark outlives the FWA in the file block, where a later OPEN finds it and answers 26.
  if (file->phrase_flags & TEXT_CLOSE_WITH_LOCK) file->state_flags |= FCB_CLOSED_WITH_LOCK;
  fwa->header.last_operation = 'C';
  // An absent optional file was not made busy by close_checks, so the mark is set here for every
  // file before its FWA is given back.
  fwa->header.state_flags |= FWA_BUSY;
  frame.layer(AM_FREE_FWA, fwa);
  file->work_area = nullptr;
  // The slots return to the main entry, so a WRITE or READ after the CLOSE is refused there with a
  // status and does not run on a freed FWA.
  reset_text_slots(file);
  file->state_flags &= static_cast<uint8_t>(~FCB_OPEN);
  file->open_mode = 0;
}

void finish_failed(const CloseFrame& frame, FileControlBlock* file) {
  // The FWA is kept and stays busy, so later requests for this file are refused.
  if (TextPrintArea* fwa = text_area_of(file)) fwa->header.state_flags |= FWA_BUSY;
  if (!frame.statement()) end_run_unit(frame, file, kEndCloseMessage);
  // With the option on, closing a file that is not open counts as no error. The ten-character
  // detail identifies that case, and the status is cleared without a report.
  bool quiet = (frame.pcb->file_flags & kDuplicateCloseOption) &&
               std::memcmp(file->detail_text, "NOT-OPENED", sizeof file->detail_text) == 0;
  if (quiet) {
    clear_status(file);
    return;
  }
  reset_text_slots(file);
  // The sense is the reverse of finish_closed: for a failure the service must answer nonzero,
  // meaning the program takes the status, and 0 ends the program with 552.
  if (frame.report(file) == 0) frame.pcb->vector.QTR1ABND(frame.pcb, 1, kCloseReportEnd);
  file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
}

int32_t close_list(const CloseFrame& frame, FileControlBlock* const* files, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) close_checks(files[i]);
  for (uint32_t i = 0; i < count; ++i) {
    FileControlBlock* file = files[i];
    TextPrintArea* fwa = text_area_of(file);
    if (fwa == nullptr || (file->request_flags & TEXT_STEP_FAILED)) continue;
    if (lw_stream(fwa) || (fwa->header.position_flags & TEXT_OPTIONAL_ABSENT)) {
      // The program's pointer is dropped only when it leads into the memory about to be freed; a
      // record area the program owns is left in place.
      if (file->record_area == fwa->allocated_record_area) file->record_area = nullptr;
      frame.free_memory(file, fwa->allocated_record_area);
    }
  }
  // The held lines must be written while the layer still has the files open, so this comes before
  // the group close.
  std::vector<FileControlBlock*> unwritten = flush_lines(files, count);
  close_group(frame, files, count, false);
  for (FileControlBlock* file : unwritten) {
    // A failure of the close itself takes precedence; 21 is set only on a file that has no failure
    // yet.
    if (!(file->request_flags & TEXT_STEP_FAILED)) fail_file(file, 21, "*NO SPACE*");
  }
  int32_t outcome = 0;
  for (uint32_t i = 0; i < count; ++i) {
    FileControlBlock* file = files[i];
    bool failed = (file->request_flags & TEXT_STEP_FAILED) != 0;
    if (failed) {
      finish_failed(frame, file);
    } else {
      finish_closed(frame, file);
    }
    // The last file in the list decides the answer. Earlier failures show only in their own blocks
    // and reports.
    outcome = file->result_code;
  }
  return outcome;
}

}  // namespace

int32_t close_text_files(PROGRAM_CONTROL_AREA* area, PCB* pcb, RCB* rcb, int32_t code, FileControlBlock* const* files,
                         uint32_t count) {
  return close_list(CloseFrame{area, pcb, rcb, code}, files, count);
}

int32_t close_text_unit(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list) {
  if (list->count == 0) return 0;
  CloseFrame frame{area, area->pcb, area->rcb, DRIVER_CLOSE_UNIT};
  // Only the first file of the list is served by this request.
  FileControlBlock* file = list->files[0];
  close_checks(file);
  TextPrintArea* fwa = text_area_of(file);
  // The file stays open: its unit is closed whatever the phrase, or the
  // file manager would no longer hold the file that the FWA still serves.
  bool unwritten = !flush_lines(&file, 1).empty();
  if (passed(file) && !lw_stream(fwa)) close_group(frame, &file, 1, true);
  if (unwritten && !(file->request_flags & TEXT_STEP_FAILED)) fail_file(file, 21, "*NO SPACE*");
  if (file->request_flags & TEXT_STEP_FAILED) {
    frame.report(file);
    file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
    // A failed unit close returns with the FWA still busy, while a good one takes the mark off
    // below so that the file can be used further.
    return -1;
  }
  if (file->result_code != 0 && frame.report(file) != 0) area->pcb->vector.QTR1ABND(area->pcb, 1, kCloseReportEnd);
  if (fwa != nullptr) {
    fwa->header.last_operation = 'C';
    fwa->header.state_flags &= static_cast<uint8_t>(~FWA_BUSY);
  }
  return 0;
}

int32_t close_open_text_files(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list) {
  std::vector<FileControlBlock*> open;
  for (uint32_t i = 0; i < list->count; ++i) {
    TextPrintArea* fwa = text_area_of(list->files[i]);
    // Files without an FWA are passed over and not failed as "NOT-OPENED", because under this code
    // a failure would end the run unit.
    if (fwa != nullptr && !(fwa->header.state_flags & FWA_BUSY)) open.push_back(list->files[i]);
  }
  if (open.empty()) return 0;
  return close_list(CloseFrame{area, area->pcb, area->rcb, DRIVER_CLOSE_OPEN_FILES}, open.data(),
                    static_cast<uint32_t>(open.size()));
}

int32_t group_request(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list) {
  CloseFrame frame{area, area->pcb, area->rcb, DRIVER_UNLOCK};
  std::vector<ACB*> paths;
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    clear_status(file);
    TextPrintArea* fwa = text_area_of(file);
    if (fwa == nullptr) {
      fail_file(file, 106, "NOT-OPENED");
    } else if (fwa->header.state_flags & FWA_BUSY) {
      fail_file(file, 105, "BLKED-FILE");
    } else if ((fwa->header.position_flags & TEXT_OPTIONAL_ABSENT) && file->open_mode == kOpenInput) {
      // An absent optional file opened for input has an FWA but no file behind it, so the layer
      // has nothing to work on.
      fail_file(file, 92, "NON-FILE  ");
    } else if (!lw_stream(fwa)) {
      paths.push_back(&fwa->acb);
    }
  }
  if (!paths.empty()) {
    void* storage = nullptr;
    area->pcb->vector.QTR1MEMO(area->pcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &storage,
                               static_cast<uint32_t>(offsetof(ACB_LIST, acbs) + sizeof(ACB*) * paths.size()));
    if (storage == nullptr) {
      // The ACB leads back to its file block, which is how the failure reaches each file collected
      // above.
      for (ACB* acb : paths) fail_file(acb->file, 39, "*NO PLIST*");
    } else {
      auto* acbs = static_cast<ACB_LIST*>(storage);
      for (ACB* acb : paths) acbs->acbs[acbs->count++] = acb;
      frame.layer(AM_UNLOCK, acbs);
      area->pcb->vector.QTR1MEMO(area->pcb, MEM_FREE, &storage, 0);
    }
  }
  int32_t outcome = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    outcome = 0;
    if (file->request_flags & TEXT_STEP_FAILED) {
      frame.report(file);
      file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
      outcome = -1;
    }
  }
  return outcome;
}

}  // namespace printfiles

using namespace printfiles;

// The owner is a PCB or an RCB depending on the code. A temporary file block is built from what
// the FWA copied at OPEN, so that the ordinary close phases can run without the program's own
// block.
int32_t QTR5PTXT_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  bool runtime_end = code == FWA_CLOSE_PROCESS;
  PCB* pcb = runtime_end ? static_cast<PCB*>(owner) : static_cast<RCB*>(owner)->pcb;
  RCB* rcb = runtime_end ? nullptr : static_cast<RCB*>(owner);
  auto* fwa = reinterpret_cast<TextPrintArea*>(area);
  FileDescriptionBlock description{};
  FileControlBlock file{};
  description.name_kind = area->name_kind;
  file.description = &description;
  file.work_area = area;
  file.state_flags = FCB_OPEN;
  file.open_mode = area->open_mode;
  file.assign_text = area->file_name;
  file.assign_length = area->file_name_length;
  file.own_name = area->file_name;
  // These bits carry the storage choice of the OPEN; free_memory tests 0xA0 of them to pick the
  // memory service.
  file.option_byte = area->option_flags & 0xF0;
  file.statement_code = FILE_CLOSE;
  std::memcpy(file.marker, "FMB1", 4);
  // The ACB answers to this block from now on: the program's may be gone.
  fwa->acb.file = &file;
  fwa->acb.detail_text = file.detail_text;
  fwa->rpl.detail_text = file.detail_text;
  FileControlBlock* one = &file;
  // The temporary block lives only on this stack. That is enough, because a good close frees the
  // FWA that points to it and a failed one ends the run unit without returning.
  close_text_files(nullptr, pcb, rcb, runtime_end ? kCloseAtRuntimeEnd : kCloseAtRunUnitEnd, &one, 1);
  return 0;
}
