// The text driver over the external handler: its FWA (one ACB "TEXT" and
// its RPL), the option words by open mode, the record area allocated at
// OPEN for a program that has none, the operation slots and the
// trailing-blank option, its main entry and its close at run end. OPEN,
// CLOSE, CLOSE REEL/UNIT and UNLOCK run the shared driver frame with these
// steps and the handler's result tables.

#include <cstring>

#include "files/drivers/handler/access/handler_access.h"
#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/text/text_handler.h"

namespace handlerdrivers {
namespace {

enum OpenMode : uint8_t { kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4 };

constexpr uint8_t kOptionalFile = 0x80;        // FileDescriptionBlock.record_flags
constexpr uint8_t kProgramRecordArea = 0x02;
// Zeroed, null on a shortage, and given back with the run unit's memory
// when the run unit ends (the program may keep the record's address past
// CLOSE, so CLOSE does not free it).
constexpr uint32_t kRecordAreaRequest =
    MEM_ALLOCATE | MEM_NULL_ON_EXHAUSTION | MEM_ZERO_FILL | MEM_RELEASED_BY_RELEASE_ALL;

uint32_t work_area_size(const FileControlBlock*) { return (sizeof(TextHandlerArea) + 7) & ~7u; }

struct OptionWords {
  uint32_t acb_1, acb_2, rpl_1;
};

OptionWords option_words(uint8_t mode) {
  switch (mode) {
    case kInput: return {0x52040004, 0, 0x5090D000};
    case kInputOutput: return {0x53040004, 0, 0x5050D000};
    case kOutput: return {0x51040008, 0, 0x5080D000};
    default: return {0x53040004, 0x44000000, 0x5080D000};
  }
}

uint32_t acb_word_2(const FileControlBlock* file, uint32_t base) {
  const FileDescriptionBlock* description = file->description;
  uint8_t mode = file->open_mode;
  uint32_t word = base;
  if (line_sequential_format(description)) word |= ACB_OPT2_LINE_TEXT;
  bool optional = (description->record_flags & kOptionalFile) != 0;
  bool creating = mode == kOutput || (optional && (mode == kInputOutput || mode == kExtend));
  word |= creating ? 0x08800000 : 0x00800000;
  if (description->lock_mode == 1) word |= ACB_OPT2_LOCK_MODE_1;
  if (description->lock_mode == 2) word |= ACB_OPT2_LOCK_MODE_2;
  uint8_t phrase = file->phrase_flags;
  if (phrase & 0x04) word |= 0x8000;
  if (phrase & 0x80) word |= 0x4000;
  if (phrase & 0x40) word |= 0x2000;
  return word;
}

void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  auto* area = reinterpret_cast<TextHandlerArea*>(header);
  OptionWords words = option_words(file->open_mode);
  area->record_area = nullptr;
  area->trailing_blanks = 0;
  recdrivers::fill_common_blocks(file, area->acb, area->rpl, "TEXT", "SEQ", words.acb_1,
                                 acb_word_2(file, words.acb_2), words.rpl_1);
  frame.layer.request(AM_INIT_ACB, &area->acb);
  frame.layer.request(AM_INIT_RPL, &area->rpl);
}

uint32_t path_count(const FileWorkArea*) { return 1; }

uint32_t access_paths(FileWorkArea* header, ACB** out, bool) {
  out[0] = &reinterpret_cast<TextHandlerArea*>(header)->acb;
  return 1;
}

// "REMOVE" in the first six characters of the option (anything may follow).
bool trailing_blanks_removed(PCB* pcb) {
  char value[7];
  std::memset(value, ' ', sizeof value);
  int32_t length = read_option(pcb, "@ZEV_TRAILING_BLANK_RECORD", value, sizeof value);
  return length >= 6 && std::memcmp(value, "REMOVE", 6) == 0;
}

// After the handler opened the file: the trailing-blank option of a
// line-sequential file and, for a program without a record area of its
// own, one of the longest record from the run unit's memory for the
// handler to read into. Without memory the OPEN is undone.
void prepare_records(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t) {
  const FileDescriptionBlock* description = file->description;
  auto* area = reinterpret_cast<TextHandlerArea*>(header);
  if (line_sequential_format(description) && trailing_blanks_removed(frame.pcb)) {
    area->trailing_blanks = kRemoveTrailingBlanks;
  }
  if (description->record_flags & kProgramRecordArea) return;
  void* storage = nullptr;
  uint32_t size = description->maximum_record != 0 ? description->maximum_record : 1;
  if (frame.pcb->vector.QTR1TMEM(frame.rcb, kRecordAreaRequest, &storage, size) != 0 || storage == nullptr) {
    recdrivers::fail(file, 39, "*NO RAREA*", recdrivers::kOpenFailure | recdrivers::kPrimeOpen);
    return;
  }
  area->record_area = storage;
  file->record_area = storage;
  area->rpl.record_area = storage;
  if (HandlerFileRecord* record = area->acb.handler_call != nullptr ? area->acb.handler_call->record : nullptr) {
    record->record_area = storage;
  }
}

FileOperation slot(int32_t (*entry)(PROGRAM_CONTROL_AREA*, FileControlBlock*)) { return entry; }

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  FileOperation* slots = file->slots;   // WRITE, READ, REWRITE, START, DELETE
  switch (file->open_mode) {
    case kInput: slots[1] = slot(optional_absent ? QTR5PTXF_yrdinunc : QTR5PTXF_yrdinsq); break;
    case kInputOutput:
      slots[0] = slot(QTR5PTXF_ywrotsq);
      slots[1] = slot(QTR5PTXF_yrdinsq);
      slots[2] = slot(QTR5PTXF_yrwiosq);
      break;
    default: slots[0] = slot(QTR5PTXF_ywrotsq); break;
  }
  header->state_flags &= static_cast<uint8_t>(~(FWA_AT_END | FWA_NO_SPACE));
}

NativeDriver make_driver() {
  NativeDriver driver{recdrivers::NativeOrganization::kSequential,
                      {'P', 'T', 'X', 'T'},
                      551,
                      552,
                      QTR5PTXF,
                      QTR5PTXF_yclosee,
                      0,
                      work_area_size,
                      prepare_blocks,
                      access_paths,
                      path_count,
                      prepare_records,
                      nullptr,
                      install_slots};
  driver.open_check = program_code_set_accepted;
  driver.close_reel = close_reel_as_close;
  driver.map_open = map_handler_open;
  driver.map_close = map_handler_close;
  return driver;
}

}  // namespace

const NativeDriver kTextHandlerDriver = make_driver();

}  // namespace handlerdrivers

int32_t QTR5PTXF(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return handlerdrivers::handler_main_entry(handlerdrivers::kTextHandlerDriver, area, code_or_file, list);
}

int32_t QTR5PTXF_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(handlerdrivers::kTextHandlerDriver, QTR5VISF, owner, area, code);
}

int32_t QTR5PTXF_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_sequential(handlerdrivers::handler_frame(area, 0), file);
}

int32_t QTR5PTXF_ywrotsqa(PROGRAM_CONTROL_AREA*, FileControlBlock*) { return 0; }
