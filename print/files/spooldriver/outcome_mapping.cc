// What a failed dispatcher call becomes: a result code, a detail text, an
// extra detail and status flags in the file's FileIoStatus, or a runtime
// message that ends the run. The dispatcher's and the destinations' answers
// are outside input: every value the tables do not name ends the run with
// message 360 and reads nothing beyond the fields it was given.

#include <cstdio>
#include <cstring>
#include <string>

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/name_conversion.h"
#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {
namespace {

using printfiles::set_status;

constexpr int32_t kMessageKind = 1;
constexpr uint32_t kFieldRefusedMessage = 340;
constexpr uint32_t kUnknownOutcomeMessage = 360;
constexpr uint32_t kNoDestinationMessage = 363;
constexpr uint32_t kItemRefusedMessage = 364;
constexpr uint8_t kStopFailRelease = FCB_STEP_STOP | FCB_STEP_FAILED | FCB_STEP_RELEASE_FWA;
constexpr uint8_t kStopFail = FCB_STEP_STOP | FCB_STEP_FAILED;

[[noreturn]] void end_run(PCB* pcb, uint32_t code) {
  pcb->vector.QTR1ABND(pcb, 0, static_cast<int32_t>(code));
  __builtin_unreachable();
}

// Message 360 with its insert, then the end of the run.
[[noreturn]] void end_unknown(PCB* pcb, const std::string& insert) {
  pcb->vector.QTR1MESS(pcb, kUnknownOutcomeMessage, kMessageKind, 1, insert.c_str());
  end_run(pcb, kUnknownOutcomeMessage);
}

// The insert of message 360 for an error code: its tens and units digits,
// and every digit of a code of 100 and more.
std::string code_insert(uint8_t code) {
  char text[4];
  std::snprintf(text, sizeof text, "%02u", static_cast<unsigned>(code));
  return text;
}

bool operation_is(const SpoolFileArea* work, const char* name) { return std::memcmp(work->psca.operation, name, 4) == 0; }

// The print control record field a destination refused, by error code.
const char* refused_field(uint8_t code) {
  switch (code) {
    case 36: case 37: case 53: case 58: case 91: return "LEN ";
    case 38: case 54: return "MODE";
    case 39: case 59: return "FOVL";
    case 40: return "FCB ";
    case 41: return "CMOD";
    case 42: case 48: return "FID ";
    case 43: case 44: return "C-NO";
    case 45: case 46: case 47: return "R-NO";
    case 49: case 50: return "S-NO";
    case 51: return "T-NO";
    case 52: case 55: case 121: case 122: return "RSV ";
    case 56: case 57: return "F-NO";
    case 60: return "ID  ";
    case 90: return "FORM";
    case 92: return "XTB ";
    case 93: return "LOAD";
    case 94: case 108: return "OSTK";
    case 95: case 97: case 98: case 100: return "PFRM";
    case 96: case 99: return "SIZE";
    case 101: case 102: return "HOP ";
    case 103: return "STK ";
    case 104: return "SIDE";
    case 105: case 106: case 107: return "POST";
    case 109: return "PRTA";
    case 110: return "BIND";
    case 111: case 113: case 115: return "WDTH";
    case 112: case 114: case 116: case 117: case 118: case 119: case 120: return "OFST";
    default: return "????";
  }
}

// The file's ASSIGN name for a message: its first 8 characters, converted
// from EBCDIC in EBCDIC-type programs (unconverted when that fails).
std::string message_name(const PROGRAM_CONTROL_AREA* area, const FileControlBlock* file) {
  std::string_view name(file->assign_text != nullptr ? file->assign_text : "",
                        file->assign_text != nullptr ? file->assign_length : 0);
  name = name.substr(0, 8);
  if (ebcdic_program(area) && printfiles::ebcdic_service_ready(area->pcb)) {
    printfiles::ConvertedName converted = printfiles::convert_ebcdic_text(area, name, 8);
    if (converted.outcome == printfiles::ConvertedName::Outcome::kConverted) return converted.text;
  }
  return std::string(name);
}

[[noreturn]] void end_with_item_refused(const PROGRAM_CONTROL_AREA* area, const FileControlBlock* file,
                                        const char* item) {
  PCB* pcb = area->pcb;
  std::string name = message_name(area, file);
  pcb->vector.QTR1MESS(pcb, kItemRefusedMessage, kMessageKind, 3, "U", name.c_str(), item);
  end_run(pcb, kItemRefusedMessage);
}

// The status mapping: a status, its result, and when the alternative
// result applies instead.
enum class StatusRule {
  kPlain,
  kAtEnd,                               // the work area is marked at its end
  kRecordOperation,                     // the alternative for operations other than OPEN and CLOSE
  kItemsTaken,                          // the alternative when the destination takes the items itself
};
struct StatusRow {
  char status[3];
  int16_t result;
  int16_t alternative;
  StatusRule rule;
};
constexpr StatusRow kStatusRows[] = {
    {"01", 69, 0, StatusRule::kPlain},          {"04", 69, 0, StatusRule::kPlain},
    {"0A", 90, 0, StatusRule::kPlain},          {"0B", 118, 0, StatusRule::kPlain},
    {"10", 10, 0, StatusRule::kAtEnd},          {"30", 1, 3, StatusRule::kRecordOperation},
    {"40", 1, 3, StatusRule::kRecordOperation}, {"90", 2, 4, StatusRule::kRecordOperation},
    {"91", 2, 4, StatusRule::kRecordOperation}, {"92", 2, 4, StatusRule::kRecordOperation},
    {"93", 2, 4, StatusRule::kRecordOperation}, {"96", 70, 0, StatusRule::kPlain},
    {"97", 71, 0, StatusRule::kPlain},          {"98", 72, 0, StatusRule::kPlain},
    {"99", 119, 0, StatusRule::kPlain},         {"9A", 73, 0, StatusRule::kPlain},
    {"9B", 74, 0, StatusRule::kPlain},          {"9C", 75, 76, StatusRule::kItemsTaken},
    {"9D", 76, 75, StatusRule::kItemsTaken},    {"9E", 129, 0, StatusRule::kPlain},
    {"9F", 77, 0, StatusRule::kPlain},          {"9G", 87, 0, StatusRule::kPlain},
    {"9H", 88, 0, StatusRule::kPlain},
};

const StatusRow* status_row(const char* status) {
  for (const StatusRow& row : kStatusRows) {
    if (row.status[0] == status[0] && row.status[1] == status[1]) return &row;
  }
  return nullptr;
}

}  // namespace

void map_status(PCB* pcb, FileControlBlock* file, SpoolFileArea* work) {
  bool open_or_close = operation_is(work, "OPEN") || operation_is(work, "CLOS");
  bool takes_items = (work->psca.file_kind & PSCA_PRESENTATION_FILE) &&
                     (work->extension.destination_mode & PSCA_DESTINATION_TAKES_ITEMS);
  const StatusRow* row = status_row(work->status.status);
  if (row == nullptr) end_unknown(pcb, "0903");
  int16_t result = row->result;
  if (row->rule == StatusRule::kRecordOperation && !open_or_close) result = row->alternative;
  if (row->rule == StatusRule::kItemsTaken && takes_items) result = row->alternative;
  if (row->rule == StatusRule::kAtEnd) work->header.state_flags |= FWA_AT_END;
  file->result_code = result;
  file->error_byte |= FCB_RESULT_PENDING;
}

void map_error_code(const PROGRAM_CONTROL_AREA* area, SpoolFileArea* work, FileControlBlock* file, char* extra) {
  uint8_t code = work->psca.error_code;
  uint32_t system_code = work->extension.system_error;
  bool open_or_close = file->statement_code == FILE_OPEN || file->statement_code == FILE_CLOSE;
  PCB* pcb = area->pcb;
  switch (code) {
    case 0: return;
    case 14:
      set_status(file, 103, "LOAD      ", kStopFailRelease);
      if (system_code != 0) set_extra_detail(file, extra, hex_text("LOAD=", system_code));
      return;
    case 15:
      set_status(file, 157, "INV-ASSIGN", kStopFail);
      file->request_flags &= static_cast<uint8_t>(~FCB_STEP_RELEASE_FWA);
      return;
    case 17: return set_status(file, 39, "*NO PARM* ", kStopFailRelease);
    case 20: return set_status(file, 107, "UNSUPPORT ", kStopFailRelease);
    case 25: return set_status(file, 134, "ABANDONED ", kStopFail);
    case 26:
      set_status(file, 135, "", kStopFail);
      return set_extra_detail(file, extra, "THREAD-TIMEOUT");
    case 27:
    case 28:
      set_status(file, 136, "", kStopFail);
      return set_extra_detail(file, extra, hex_text("THREAD=", system_code));
    case 29: return set_status(file, 123, "FONT-TABLE", kStopFailRelease);
    case 30:
      set_status(file, 128, "");
      return set_extra_detail(file, extra, hex_text("CNVER=", system_code));
    case 200: return set_status(file, 116, "FCB       ");
    case 201: return set_status(file, open_or_close ? 145 : 147, "SESS-END  ", open_or_close ? kStopFailRelease : 0);
    case 202:
      set_status(file, 150, "FORMAT    ");
      return set_extra_detail(file, extra, "FORMAT");
    case 203: return set_status(file, 149, "ACC-VQM   ");
    case 204: return set_status(file, 144, "ENV-ERR   ", kStopFailRelease);
    case 205: return set_status(file, open_or_close ? 146 : 148, "TIMEOUT   ", open_or_close ? kStopFailRelease : 0);
    case 206:
      set_status(file, 151, "GROUP     ");
      return set_extra_detail(file, extra, "GROUP");
    case 207:
      set_status(file, 152, "*SESSCONT*");
      return set_extra_detail(file, extra, "SESSION CONTROL");
    case 208: return set_status(file, 99, "OVER-RECLN");
    case 21: {
      std::string name = message_name(area, file);
      pcb->vector.QTR1MESS(pcb, kNoDestinationMessage, kMessageKind, 1, name.c_str());
      end_run(pcb, kNoDestinationMessage);
    }
    case 22: end_with_item_refused(area, file, "PROCESSING MODE");
    case 23: end_with_item_refused(area, file, "PROCESSING TIME");
    case 24: end_with_item_refused(area, file, "MESSAGE CLASS");
    default:
      if (code >= 36 && code <= 125) {
        std::string name = message_name(area, file);
        pcb->vector.QTR1MESS(pcb, kFieldRefusedMessage, kMessageKind, 2, name.c_str(), refused_field(code));
        end_run(pcb, kFieldRefusedMessage);
      }
      end_unknown(pcb, code_insert(code));
  }
}

void apply_failure(const PROGRAM_CONTROL_AREA* area, SpoolFileArea* work, FileControlBlock* file, int32_t result,
                   char* extra) {
  copy_detail_code(area, file, work->status.detail_code);
  if (result == PSCA_FAILED_WITH_ERROR_CODE) {
    // Error code 0 names no failure: a failed call must not pass for a
    // good one, so it is refused like a code no table names.
    if (work->psca.error_code == 0) end_unknown(area->pcb, code_insert(0));
    return map_error_code(area, work, file, extra);
  }
  char detail[10];
  std::memcpy(detail, "ERRCD=", 6);
  std::memcpy(detail + 6, work->status.detail_code, 4);
  set_status(file, 0, std::string_view(detail, sizeof detail));
  map_status(area->pcb, file, work);
}

}  // namespace spooldriver
