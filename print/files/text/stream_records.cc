// WRITE of the print streams: host streams ("JW", "SIA(RWN)", "SIA(TZD)"),
// whose records the spool print library converts before the access-method
// layer writes them, and LW streams, whose records go to the print-stream
// driver (routine-vector slot 78) after print control records are checked
// (slot 77).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "print/files/control/print_control_record.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/name_conversion.h"
#include "print/files/text/text_record_operation.h"

namespace printfiles {
namespace {

constexpr uint8_t kRecordKindMask = 0x30;
constexpr uint8_t kControlRecord = 0x10;
constexpr uint32_t kConvertedWriteWord = 0x5080D000;
constexpr uint8_t kBeforeNoMove = 0x1F;
constexpr int32_t kReportOnly = 768;
constexpr int32_t kControlRecordEnd = 340;
constexpr int32_t kPrintParameterEnd = 342;
constexpr int32_t kStreamDriverEnd = 362;
constexpr int32_t kSpoolWriteAgain = 99;

const char* const kPrintParameterNames[16] = {
    "INV-PARM  ", "INV-PARM  ", "REC-LEN   ", "FORM      ", "COPIES    ", "COPY-GROUP", "FCB       ", "UCS       ",
    "STACKER   ", "CHARS     ", "FLASH     ", "FLASH-NUM ", "MODIFY    ", "MODIFY-NUM", "PRTFORM   ", "OPTCD     "};

bool control_record(const FileControlBlock* file) { return (file->phrase_flags & kRecordKindMask) == kControlRecord; }

// A failure that ends the run unit: reported only, then the abnormal end.
[[noreturn]] void end_with(const TextRecordOperation& op, int16_t result, const char* detail, int32_t code) {
  set_status(op.file, result, detail);
  PCB* pcb = op.area->pcb;
  pcb->vector.QTR5IOER(op.area, kReportOnly, op.file);
  pcb->vector.QTR1ABND(pcb, 0, code);
  __builtin_unreachable();
}

// A long detail of the file's status value ("CNVER=%lX", "CNVTBL=%lX"),
// reported and then dropped.
int32_t refuse_with_status_value(const TextRecordOperation& op, int16_t result, const char* format) {
  char text[33];
  std::snprintf(text, sizeof text, format, op.fwa->status_value);
  fail_with_long_detail(op.area->rcb, op.file, result, text, false);
  report_status(op.area, op.file);
  release_extended_detail(op.area, op.file);
  return -1;
}

// The converted record of a host stream to the layer; 0 or -1 after a report.
int32_t write_converted(const TextRecordOperation& op) {
  TextPrintArea* fwa = op.fwa;
  RPL& rpl = fwa->rpl;
  uint32_t length = print_record_length(op.file->description);
  if (fwa->host_stream == HOST_STREAM_SIA) {
    // The library's count of the converted record, bounded by the area it
    // was written into: a larger count would send bytes past the record.
    uint32_t count = static_cast<uint32_t>(fwa->record_buffer[0] << 8 | fwa->record_buffer[1]);
    if (count + 4 > fwa->acb.maximum_record || count + 4 > fwa->record_buffer_size) {
      return op.refuse(32, "EXCEED-LEN");
    }
    length = count + 4;
  }
  rpl.record_area = fwa->record_buffer;
  rpl.advancing = kBeforeNoMove;
  rpl.advancing_count = 0;
  rpl.options_1 = kConvertedWriteWord;
  rpl.options_2 = 0;
  rpl.request_kind = RPL_REQUEST_WRITE;
  rpl.write_length = length;
  if (rpl.routines->write(op.area->pcb, &rpl) != 0) {
    rpl.sub_code = 1;
    access_method(op.area->pcb, op.area->rcb, AM_QUERY_RPL, &rpl);
    return op.feedback(rpl.answer);
  }
  return 0;
}

// The spool print library's answers other than 0 and 99; -1 after a report.
int32_t spool_failure(const TextRecordOperation& op, int32_t answer) {
  if (answer >= 1 && answer <= 29) end_with(op, 102, PCR_FIELD_NAMES[answer], kControlRecordEnd);
  if (answer >= 100 && answer <= 115) end_with(op, 156, kPrintParameterNames[answer - 100], kPrintParameterEnd);
  switch (answer) {
    case 93: return op.refuse(97, nullptr);
    case 94: return op.refuse(4, "LOAD      ");
    case 95: return op.refuse(39, "*NO MEMOR*");
    case 96: return refuse_with_status_value(op, 154, "CNVTBL=%X");
    case 97: return refuse_with_status_value(op, 153, "CNVER=%X");
    case 98: return op.refuse(32, "EXCEED-LEN");
    default:
      // The library's own answers: the file's status as it left it.
      report_and_drop_detail(op.area, op.file);
      return -1;
  }
}

// A print control record of an EBCDIC program into the code page, in place.
bool convert_control_record(const TextRecordOperation& op, void* record) {
  uint8_t code_set = program_code_set(op.area);
  if ((code_set != CODE_SET_MAKER && code_set != CODE_SET_MAKER_LATIN) || record == nullptr) return true;
  auto length = static_cast<size_t>(std::max(op.file->record_length, 0));
  ConvertedName converted =
      convert_assign_name(op.area, ASSIGN_LITERAL, std::string_view(static_cast<const char*>(record), length));
  if (converted.outcome == ConvertedName::Outcome::kConverted && converted.text.size() == length) {
    std::memcpy(record, converted.text.data(), length);
    return true;
  }
  char text[33];
  std::snprintf(text, sizeof text, "CNVER=%X", converted.error);
  fail_with_long_detail(op.area->rcb, op.file, 153, text, false);
  report_status(op.area, op.file);
  release_extended_detail(op.area, op.file);
  return false;
}

}  // namespace

}  // namespace printfiles

using namespace printfiles;

int32_t QTR5PTIO_ywrotsqm(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  TextRecordOperation op(area, file);
  TextPrintArea* fwa = op.fwa;
  fwa->program_record = file->record_area;
  // The library reads the program's record through the FWA and writes the
  // converted one into the FileControlBlock's record area.
  file->record_area = fwa->record_buffer;
  auto restore = [&](int32_t outcome) {
    file->record_area = fwa->program_record;
    fwa->current_record = fwa->program_record;
    return outcome;
  };
  if (fwa->header.state_flags & FWA_NO_SPACE) return restore(op.refuse(44, "*BOUNDARY*"));
  if (control_record(file)) {
    file->record_area = fwa->program_record;
    if (!convert_control_record(op, fwa->program_record)) return restore(-1);
    file->record_area = fwa->record_buffer;
  }
  auto convert = reinterpret_cast<SpoolConvertEntry>(area->pcb->spool_print_library->entry);
  for (;;) {
    int32_t answer = convert(area->rcb, file);
    if (answer != 0 && answer != kSpoolWriteAgain) return restore(spool_failure(op, answer));
    if (write_converted(op) != 0) return restore(-1);
    if (answer == 0) break;
  }
  fwa->header.last_operation = 'W';
  return restore(0);
}

int32_t QTR5PTIO_ywrotsql(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  TextRecordOperation op(area, file);
  TextPrintArea* fwa = op.fwa;
  PCB* pcb = area->pcb;
  if (op.write_checks(file->record_length, file->description->maximum_record, true) != 0) return -1;
  if (control_record(file)) {
    PrintControlRequest request{};
    request.flags = CCTL_FID_FORBIDDEN | CCTL_FORM_FIELD;
    request.record = file->record_area;
    request.length = static_cast<uint32_t>(file->record_length);
    auto result = static_cast<int32_t>(
        pcb->vector.QTR5CCTL(reinterpret_cast<intptr_t>(pcb), reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0, 0, 0));
    if (result >= 1 && result <= 30) end_with(op, 102, PCR_FIELD_NAMES[result], kControlRecordEnd);
  }
  auto answer = static_cast<int32_t>(
      pcb->vector.QTR5LWAP(reinterpret_cast<intptr_t>(area), 1, reinterpret_cast<intptr_t>(file), 0, 0, 0, 0, 0));
  fwa->stream_driver_result = answer;
  int32_t outcome = 0;
  if (answer < 0) {
    switch (answer) {
      case -1: outcome = op.refuse(39, "*NO MEMOR*"); break;
      case -5: outcome = op.refuse(116, "FCB       "); break;
      case -7: outcome = op.refuse(97, nullptr); break;
      case -11: outcome = refuse_with_status_value(op, 128, "CNVER=%X"); break;
      case -12: outcome = op.refuse(104, "FONT      "); break;
      case -14: end_with(op, 102, "SIZE      ", kControlRecordEnd);
      case -15: outcome = op.refuse(115, "FOVL      "); break;
      default: {
        std::string detail(fwa->stream_detail, sizeof fwa->stream_detail);
        set_status(file, 125, detail);
        report_status(area, file);
        pcb->vector.QTR1ABND(pcb, 0, kStreamDriverEnd);
        outcome = -1;
      }
    }
  } else {
    fwa->header.last_operation = 'W';
  }
  if (fwa->current_record != nullptr && !(file->description->record_flags & 0x02)) {
    file->record_area = fwa->current_record;
  }
  return outcome;
}
