// The SYSIN and SYSOUT files: the decision where each stream goes, their
// file blocks, opening and closing through the access-method layer, the
// code-set check of the file against the program, and the texts of the
// messages that end the run when the layer fails.

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/console/console_support.h"
#include "runtime/core/console/stream_file_internal.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

constexpr uint32_t kOpenFailure = 1;
constexpr uint32_t kCloseFailure = 18;
constexpr int32_t kAssignOutput = 0;
constexpr int32_t kAssignInput = 2;
constexpr uint8_t kStreamCodeAnsi = 1;
constexpr uint8_t kStreamCodeUtf8 = 2;
constexpr uint8_t kStreamCodeUtf16 = 4;

bool sysout(StandardStreamKind kind) { return kind == StandardStreamKind::kSysout; }

// Null until decide_stream has assigned the stream to a file, so a null name also stands for a
// stream that keeps its standard target.
char*& stream_name(PCB* pcb, StandardStreamKind kind) { return sysout(kind) ? pcb->sysout_name : pcb->sysin_name; }

// How a result code is shown: a fixed text, or a format of the code or of
// the detail code.
enum class Shown { kNone, kText, kSwappedCode, kSwappedDetail, kDetail };
struct ResultText {
  Shown shown;
  const char* text;
};

// The two low bytes exchanged, as the layer's codes are shown.
uint32_t swapped(uint32_t code) { return (code & 0xFFFF0000u) | ((code & 0xFF) << 8) | ((code >> 8) & 0xFF); }

// The step must be known because one code has several meanings: 0x7F20 is a memory shortage at
// open but a thread sync timeout at read or write. A code that has a text for only one of the
// streams breaks out of its switch for the other and gets the general RMERR text.
ResultText text_of(StandardStreamKind kind, StreamStep step, uint32_t code) {
  constexpr ResultText kErrcd{Shown::kSwappedDetail, "ERRCD=0x%X"};
  constexpr ResultText kSyncError{Shown::kDetail, "THREAD SYNC ERROR (0x%X)"};
  bool out = sysout(kind);
  switch (step) {
    case StreamStep::kOpen:
      switch (code) {
        case 0x7F03: return {Shown::kText, "INVALID FILE STRUCTURE"};
        case 0x7F04: if (!out) return {Shown::kText, "NOT EXISTED"}; break;
        case 0x7F05: return {Shown::kText, out ? "INVALID PATH-NAME" : "NOT ASSIGNED"};
        case 0x7F19: if (out) return {Shown::kText, "FILE LOCK"}; break;
        case 0x7F20: return {Shown::kText, "MEMORY SHORTAGE"};
        case 0x7F22: return kErrcd;
        case 0x7F23: if (out) return {Shown::kText, "READ ONLY"}; break;
        case 0x7F24: if (!out) return {Shown::kText, "LOCK FULL"}; break;
        case 0x7F26: return {Shown::kDetail, "CONVERT ERROR (0x%X)"};
        case 0x7F27: return {Shown::kText, "THREAD SYNC ABANDONED"};
        case 0x7F28: return {Shown::kText, "THREAD SYNC TIMEOUT"};
        case 0x7F29: return kSyncError;
      }
      break;
    case StreamStep::kRead:
    case StreamStep::kWrite:
      switch (code) {
        case 0x7F06: if (step == StreamStep::kWrite) return {Shown::kText, "NO SPACE"}; break;
        case 0x7F15: return kErrcd;
        case 0x7F19: return {Shown::kText, "THREAD SYNC ABANDONED"};
        case 0x7F20: return {Shown::kText, "THREAD SYNC TIMEOUT"};
        case 0x7F21: return kSyncError;
        case 0x7F22: if (step == StreamStep::kWrite) return {Shown::kText, "MAXIMUM SIZE"}; break;
      }
      break;
    case StreamStep::kClose:
      if (code == 0x7F21 && out) return {Shown::kText, "NO SPACE"};
      if (code == 0x7F22) return kErrcd;
      break;
  }
  // The code is shown with its low bytes exchanged: 0x7F04 on opening SYSOUT becomes 0x047F and
  // prints as "RMERR=0x47F".
  return {Shown::kSwappedCode, "RMERR=0x%X"};
}

std::string shown_text(const ResultText& text, uint32_t code, uint32_t detail) {
  // The longest format, the thread sync error with eight hexadecimal digits, takes 30 characters,
  // so 64 leave room. A new format must still fit, as snprintf would cut it.
  char buffer[64];
  switch (text.shown) {
    case Shown::kSwappedCode: std::snprintf(buffer, sizeof buffer, text.text, swapped(code)); return buffer;
    case Shown::kSwappedDetail: std::snprintf(buffer, sizeof buffer, text.text, swapped(detail)); return buffer;
    case Shown::kDetail: std::snprintf(buffer, sizeof buffer, text.text, detail); return buffer;
    default: return text.text;
  }
}

[[noreturn]] void end_with(PCB* pcb, StandardStreamKind kind, uint32_t number, const std::string& text) {
  const char* name = stream_name(pcb, kind);
  // The name is still null when the run ends because the stream was never assigned; the message
  // then carries the standard name, padded to the same 8 characters.
  issue_message(pcb, number, {name != nullptr ? name : (sysout(kind) ? "SYSOUT  " : "SYSIN   "), text.c_str()});
  abnormal_end(pcb, 0, static_cast<int32_t>(number));
}

// The stream's code set, from the encoding of the file and the program's
// code set; 0 when the file does not suit the program.
uint8_t stream_code_set(PCB* pcb, RCB* rcb, StandardStreamKind kind, ACB* acb) {
  bool unicode = unicode_program(rcb);
  uint8_t text_code_set = pcb->run_code_set;  // 0 ANSI, 1 UTF-16, 2 UTF-8
  // The high four bits of text_options hold the file's encoding. A UTF-8 file suits a Unicode
  // program, and another program only when run_code_set is 2; UTF-16LE likewise needs a Unicode
  // program or run_code_set 1. A file without a mark is refused only for a Unicode program whose
  // run_code_set is not 0.
  switch (acb->text_options & 0xF0) {
    case ACB_ENCODING_UTF16BE: return 0;
    case ACB_ENCODING_NO_MARK: return unicode && text_code_set != 0 ? 0 : kStreamCodeAnsi;
    case ACB_ENCODING_UTF8: return !unicode && text_code_set != 2 ? 0 : kStreamCodeUtf8;
    case ACB_ENCODING_UTF16LE: return !unicode && text_code_set != 1 ? 0 : kStreamCodeUtf16;
    default: break;
  }
  // A new file: SYSOUT takes the text-file code set, SYSIN the program's.
  uint8_t chosen = sysout(kind) ? (text_code_set == 1   ? kStreamCodeUtf16
                                   : text_code_set == 2 ? kStreamCodeUtf8
                                                        : kStreamCodeAnsi)
                                : (unicode ? kStreamCodeUtf8 : kStreamCodeAnsi);
  // The layer writes the mark of a new Unicode file.
  if (chosen == kStreamCodeUtf8) acb->text_options |= ACB_ENCODING_UTF8;
  if (chosen == kStreamCodeUtf16) acb->text_options |= ACB_ENCODING_UTF16LE;
  return chosen;
}

// The ACB and RPL point at each other and at the name and record area inside the same STREAM_FILE,
// so the block must stay at its address while the file is in use. The stream's name must not be
// null here; open_stream_file checks that first.
void build_blocks(PCB* pcb, StandardStreamKind kind, STREAM_FILE* file) {
  const char* name = stream_name(pcb, kind);
  std::memcpy(file->name, name, 8);
  file->name[8] = '\0';
  ACB& acb = file->acb;
  std::memcpy(acb.kind_name, sysout(kind) ? "SSOT" : "SSIN", 4);
  acb.rpl = &file->rpl;
  acb.name_source = 0xF0;
  const char* blank = static_cast<const char*>(std::memchr(file->name, ' ', 8));
  // The length stops at the first blank: "ABC     " gives 3, and a name that fills all 8
  // characters gives 8.
  acb.assign_length = static_cast<int16_t>(blank == nullptr ? 8 : blank - file->name);
  acb.assign_text = file->name;
  acb.options_1 = sysout(kind) ? 0x51000008u : 0x52000000u;
  acb.options_2 = sysout(kind) ? 0x28800000u : 0x00800000u;
  RPL& rpl = file->rpl;
  // Four bytes take in the terminating zero of "SEQ", whereas the four letters of the ACB's kind
  // name leave no room for one.
  std::memcpy(rpl.access_kind, "SEQ", 4);
  rpl.acb = &acb;
  rpl.options_1 = sysout(kind) ? 0x50808000u : 0x50008000u;
  rpl.record_area = file->record_area;
  rpl.record_area_length = kStreamRecordArea;
}

}  // namespace

StreamCaller stream_caller(void* block) {
  // The first four bytes decide: "RCB" with its terminating zero marks a run unit, and any other
  // block is taken as the PCB.
  if (std::memcmp(block, "RCB", 4) == 0) return {static_cast<RCB*>(block)->pcb, static_cast<RCB*>(block)};
  return {static_cast<PCB*>(block), nullptr};
}

intptr_t access_request(PCB* pcb, RCB* rcb, int32_t code, void* block) {
  VectorRoutine layer = pcb->vector.QTR5VIOS;
  if (layer == nullptr) return COB_VECTOR_NOT_PRESENT;
  // Without a run unit (the end of the process) the layer takes the PCB last.
  return layer(as_word(rcb), code, as_word(block), 0, 0, as_word(pcb), 0, 0);
}

void stream_failure(PCB* pcb, RCB* rcb, STREAM_FILE* file, StandardStreamKind kind, StreamStep step,
                    uint32_t number) {
  uint32_t code = 0;
  uint32_t detail = 0;
  if (step == StreamStep::kRead || step == StreamStep::kWrite) {
    // The query has to run before answer and failure_detail are read, since it is what asks the
    // layer for the result of the failed request.
    file->rpl.sub_code = AM_QUERY_RESULT;
    access_request(pcb, rcb, AM_QUERY_RPL, &file->rpl);
    code = static_cast<uint32_t>(file->rpl.answer);
    detail = file->rpl.failure_detail;
  } else {
    file->acb.sub_code = AM_QUERY_RESULT;
    access_request(pcb, rcb, AM_QUERY_ACB, &file->acb);
    code = static_cast<uint32_t>(file->acb.answer);
    detail = file->acb.failure_detail;
  }
  // The code picks the text, but some texts show the detail instead: code 0x7F22 at open with
  // detail 0x0500 prints "ERRCD=0x5".
  end_with(pcb, kind, number, shown_text(text_of(kind, step, code), code, detail));
}

STREAM_FILE* open_stream_file(PCB* pcb, RCB* rcb, StandardStreamKind kind, void** slot) {
  // Zeroed memory matters: open and end_reached start at 0, so a new block goes through the whole
  // opening below.
  if (*slot == nullptr) pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, slot, sizeof(STREAM_FILE));
  auto* file = static_cast<STREAM_FILE*>(*slot);
  // A file that is already open is handed back untouched, so later requests go on from its current
  // position. Callers need no check of the result, because each failure below ends the run.
  if (file->open) return file;
  if (stream_name(pcb, kind) == nullptr) end_with(pcb, kind, kOpenFailure, "NOT ASSIGNED");
  build_blocks(pcb, kind, file);
  access_request(pcb, rcb, AM_INIT_ACB, &file->acb);
  // The assignment tells two failures apart: -1 means that nothing is assigned to the name, any
  // other value but 0 that the assignment is invalid.
  int32_t assigned = pcb->vector.QTR1EVAL(rcb, sysout(kind) ? kAssignOutput : kAssignInput, &file->acb);
  if (assigned == -1) end_with(pcb, kind, kOpenFailure, "NOT ASSIGNED");
  if (assigned != 0) end_with(pcb, kind, kOpenFailure, "INVALID ASSIGN");
  // This must come before AM_OPEN, because for a new Unicode file it also puts the encoding into
  // the ACB that the open then uses.
  file->code_set = stream_code_set(pcb, rcb, kind, &file->acb);
  // The layer has not been asked to open anything yet, so there is no result to query and the text
  // is given directly.
  if (file->code_set == 0) end_with(pcb, kind, kOpenFailure, "INVALID FILE STRUCTURE");
  access_request(pcb, rcb, AM_INIT_RPL, &file->rpl);
  ACB_LIST list{1, {&file->acb}};
  if (access_request(pcb, rcb, AM_OPEN, &list) != 0) {
    stream_failure(pcb, rcb, file, kind, StreamStep::kOpen, kOpenFailure);
  }
  file->open = 1;
  return file;
}

void close_stream_file(PCB* pcb, RCB* rcb, StandardStreamKind kind, void** slot) {
  auto* file = static_cast<STREAM_FILE*>(*slot);
  // The slot is cleared at the end of a close, so closing a stream twice, or one that was never
  // used, does nothing.
  if (file == nullptr) return;
  // A block can exist without an open file, since it is allocated before the opening steps; it is
  // then only freed.
  if (file->open) {
    ACB_LIST list{1, {&file->acb}};
    if (access_request(pcb, rcb, AM_CLOSE, &list) != 0) {
      stream_failure(pcb, rcb, file, kind, StreamStep::kClose, kCloseFailure);
    }
    file->open = 0;
  }
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, slot, 0);
  *slot = nullptr;
}

}  // namespace runcore
