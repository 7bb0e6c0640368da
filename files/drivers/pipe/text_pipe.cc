// QTR5PTXX, the text driver of pipe files: records travel as lines. OPEN
// and CLOSE run the shared driver frame with the pipe's steps and tables;
// the text driver opens I-O files too (reading the pipe, with no statement
// allowed on them), and lends a record area to a program that supplies
// none: the access method's line area of a line-sequential file, else one
// of its own (also for an OPTIONAL file that was absent).

#include <cstring>

#include "files/drivers/methods/access_caller.h"
#include "files/drivers/pipe/pipedriver.h"
#include "files/drivers/pipe/text_pipe.h"
#include "files/drivers/print_file_extension.h"

namespace pipedriver {
namespace {

constexpr uint8_t kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4;
constexpr uint8_t kOptionalFile = 0x80;  // record_flags
constexpr uint32_t kZeroedOrNull = MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION;

uint32_t work_area_size(const FileControlBlock*) { return static_cast<uint32_t>(sizeof(PipeFileArea)); }

void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  const FileDescriptionBlock* d = file->description;
  uint32_t acb_1 = 0x52040004, word_2 = ACB_OPT2_VARIABLE, rpl_1 = 0x5090D000;
  switch (file->open_mode) {
    case kInputOutput: acb_1 = 0x53040004, rpl_1 = 0x5050D000; break;
    case kOutput: acb_1 = 0x51040008, word_2 |= ACB_OPT2_OPTIONAL, rpl_1 = 0x5080D000; break;
    case kExtend: acb_1 = 0x53040004, word_2 |= ACB_OPT2_LOCK_MODE_1 | ACB_OPT2_EXTEND, rpl_1 = 0x5080D000; break;
    default: break;
  }
  if (line_sequential(d)) word_2 |= ACB_OPT2_LINE_TEXT;
  if ((d->record_flags & kOptionalFile) && (file->open_mode == kInputOutput || file->open_mode == kExtend)) {
    word_2 |= ACB_OPT2_OPTIONAL;
  }
  if (file->phrase_flags & 0x80) word_2 |= ACB_OPT2_OPEN_REFINEMENT_2;
  if (file->phrase_flags & 0x40) word_2 |= ACB_OPT2_OPEN_REFINEMENT_1;
  auto* fwa = reinterpret_cast<PipeFileArea*>(header);
  fwa->acb.maximum_record = text_maximum(d);
  prepare_pipe_blocks(frame, file, header, "TEXT", acb_1, word_2, rpl_1);
  // The frame filled the description's maximum; an extended record's is
  // the extension's.
  fwa->acb.maximum_record = fwa->rpl.record_area_length = fwa->rpl.write_length = text_maximum(d);
  if (extended_record(d)) {
    fwa->rpl.record_area = const_cast<void*>(print_file_extension(file)->described_data);
  }
}

// A record area of the driver's own, of the maximum record length.
bool make_own_area(PCB* pcb, FileControlBlock* file, PipeFileArea* fwa) {
  void* storage = nullptr;
  uint32_t size = text_maximum(file->description);
  if (pcb->vector.QTR1MEMO(pcb, kZeroedOrNull, &storage, size != 0 ? size : 1) != 0 || storage == nullptr) {
    recdrivers::fail(file, 39, "*NO RAREA*", recdrivers::kOpenFailure | recdrivers::kPrimeOpen);
    return false;
  }
  fwa->own_area = storage;
  fwa->record_area = static_cast<uint8_t*>(storage);
  return true;
}

void lend_record_area(FileControlBlock* file, PipeFileArea* fwa) {
  if (file->description->record_flags & kProgramRecordArea) return;
  file->record_area = fwa->record_area;
  fwa->rpl.record_area = fwa->record_area;
}

// The checks after a good OPEN: the record area, the trailing-blank option
// of a line-sequential file, the inquiry of an extended record's output.
void settle_record_area(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t) {
  auto* fwa = reinterpret_cast<PipeFileArea*>(header);
  const FileDescriptionBlock* d = file->description;
  fwa->record_area = fwa->rpl.pipe != nullptr ? fwa->rpl.pipe->line_area : nullptr;
  bool lent = !(d->record_flags & kProgramRecordArea);
  if (lent && fwa->record_area == nullptr && !make_own_area(frame.pcb, file, fwa)) return;
  lend_record_area(file, fwa);
  if ((file->open_mode == kOutput || file->open_mode == kExtend) && extended_record(d)) {
    fwa->output_size = recdrivers::query_path(frame, &fwa->acb, AM_QUERY_RECORD_SIZE);
  }
  if (line_sequential(d)) {
    char value[8] = "       ";
    frame.pcb->vector.QTR1AENV(frame.pcb, OPTION_GET, "@ZEV_TRAILING_BLANK_RECORD", value, 27, 7,
                               OPTION_MODE_RUN_UNIT_THEN_ENVIRONMENT, 0);
    fwa->remove_blanks = std::memcmp(value, "REMOVE", 6) == 0 ? 1 : 0;
  }
}

// An OPTIONAL file absent at OPEN INPUT still gets a record area when the
// program supplies none.
bool map_open(const recdrivers::LayerCaller& layer, FileControlBlock* file, ACB* acb, bool* optional_absent) {
  bool mapped = map_pipe_open(layer, file, acb, optional_absent);
  if (!*optional_absent || (file->description->record_flags & kProgramRecordArea)) return mapped;
  auto* fwa = pipe_area(file);
  if (make_own_area(access_methods::access_caller(layer.first, 0).pcb, file, fwa)) {
    lend_record_area(file, fwa);
  } else {
    file->request_flags = static_cast<uint8_t>(file->request_flags & ~recdrivers::kPrimeOpen);
    *optional_absent = false;
  }
  return true;
}

FileOperation slot(int32_t (*entry)(PROGRAM_CONTROL_AREA*, FileControlBlock*)) { return entry; }

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  auto* fwa = reinterpret_cast<PipeFileArea*>(header);
  switch (file->open_mode) {
    case kInput: file->slots[1] = slot(optional_absent ? QTR5PTXX_yrdinunc : read_text); break;
    case kOutput:
    case kExtend: file->slots[0] = slot(write_text); break;
    default: break;  // I-O: every statement is refused
  }
  header->state_flags &= static_cast<uint8_t>(~(FWA_AT_END | FWA_NO_SPACE));
  fwa->position_word = 0;
  fwa->write_failed = 0;
}

// The record area the driver made goes at CLOSE.
void free_own_area(const Frame& frame, FileControlBlock* file) {
  PipeFileArea* fwa = pipe_area(file);
  if (fwa == nullptr || fwa->own_area == nullptr) return;
  if (file->record_area == fwa->own_area) file->record_area = nullptr;
  frame.pcb->vector.QTR1MEMO(frame.pcb, MEM_FREE, &fwa->own_area, 0);
  fwa->own_area = nullptr;
  fwa->record_area = nullptr;
}

NativeDriver make_driver() {
  NativeDriver driver{recdrivers::NativeOrganization::kSequential,
                      {'P', 'T', 'X', 'T'},
                      551,
                      552,
                      QTR5PTXX,
                      QTR5PTXX_yclosee,
                      0,
                      work_area_size,
                      prepare_blocks,
                      pipe_access_paths,
                      pipe_path_count,
                      settle_record_area,
                      nullptr,
                      install_slots};
  driver.after_close = free_own_area;
  driver.reports_close_result = true;
  driver.close_reel = close_pipe_reel;
  driver.map_open = map_open;
  driver.map_close = map_text_close;
  return driver;
}

}  // namespace

const NativeDriver kTextPipeDriver = make_driver();

bool line_sequential(const FileDescriptionBlock* d) { return (d->organization & 0xFC) == FILE_ORGANIZATION_PRINT_2; }

bool extended_record(const FileDescriptionBlock* d) { return d->key_table != 0 && extended_record_form(d); }

uint32_t text_maximum(const FileDescriptionBlock* d) {
  return extended_record(d) ? extended_maximum(d) : d->maximum_record;
}

bool national_text(const FileWorkArea* header, const FileDescriptionBlock* d) {
  return (header->code_set & 0x1F) == CODE_SET_UNICODE && d->key_table != 0 && national_record(d);
}

}  // namespace pipedriver

using pipedriver::kTextPipeDriver;

int32_t QTR5PTXX(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return pipedriver::pipe_main_entry(kTextPipeDriver, area, code_or_file, list);
}

int32_t QTR5PTXX_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(kTextPipeDriver, QTR5VISX, owner, area, code);
}

int32_t QTR5PTXX_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_sequential(pipedriver::pipe_frame(area, 0), file);
}

int32_t QTR5PTXX_yrdinsq(PROGRAM_CONTROL_AREA*, FileControlBlock*) { return 0; }
int32_t QTR5PTXX_ywrotsq(PROGRAM_CONTROL_AREA*, FileControlBlock*) { return 0; }
int32_t QTR5PTXX_yrwiosq(PROGRAM_CONTROL_AREA*, FileControlBlock*) { return 0; }
