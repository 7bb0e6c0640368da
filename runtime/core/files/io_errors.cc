// The I/O-error service (QTR5IOER): every driver hands it an operation that
// did not simply succeed. It turns the driver's result code into the FILE
// STATUS, decides who handles the condition (the statement's phrase, a USE
// procedure, the FILE STATUS, or nobody) and issues the I/O error message.

#include <cstring>
#include <string>

#include "files/drivers/file_control_block.h"
#include "files/drivers/file_work_area.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/files/file_status_table.h"
#include "runtime/core/text/maker_code_set.h"

namespace runcore {
namespace {

// The values QTR5IOER returns for an exception. Callers compare them as plain numbers, so they
// must keep their values; 0 also answers a report-only request and the misuse reports.
enum : int32_t {
  kSucceeded = 0,
  kPhraseHandles = 1,
  kUseProcedure = 2,
  kFileStatusOnly = 3,
  kReportedAndContinue = 9,
};

// The service sits in bits 8 to 15 of the request and the low byte carries flags. Request 0x202 is
// therefore kMisuseOfDescriptor with flag 0x02 set, and the service has to be masked out with
// 0xFF00 before it is compared.
enum : int32_t {
  kException = 0x100,
  kMisuseOfDescriptor = 0x200,
  kExceptionReportOnly = 0x300,
  kMisuseOfFile = 0x400,
};

bool ebcdic_program(const PROGRAM_CONTROL_AREA* area) { return is_maker_code_set(area->code_set); }

const char* operation_word(uint8_t statement) {
  static const char* const kWords[] = {"OPEN", "CLOSE", "WRITE", "READ", "REWRITE", "START", "DELETE", "UNLOCK"};
  // The words stand in the order of the statement codes, counted from 1: code 4 reads kWords[3],
  // "READ". Zero or a code above 8 gives the X filler instead of reading outside the array.
  return statement >= 1 && statement <= 8 ? kWords[statement - 1] : "XXXXXXX";
}

// The file's external name as its description gives it, in UTF-8; "?" when
// it is empty or cannot be converted.
std::string file_name(const PROGRAM_CONTROL_AREA* area, const FileDescriptionBlock* description, const char* own_name,
                      const char* assign_text, uint16_t assign_length) {
  std::string_view raw;
  // Without a description the kind becomes 2, which selects no name below. This also guards case
  // 1, which reads a length from the description: it can be reached only when there is one.
  uint8_t kind = description ? description->name_kind : 2;
  switch (kind) {
    case 1:
      if (own_name) raw = std::string_view(own_name, description->own_name_length);
      break;
    case 0:
    case 3:
    case 4:
      if (assign_text) raw = std::string_view(assign_text, assign_length);
      break;
    default:
      break;
  }
  return file_name_for_message(area->code_set, raw, kind);
}

std::string detail_for(int32_t message, int16_t result_code, const FileControlBlock* file) {
  if (message == 311) {
    // Message 311 takes its detail from the result code, not from the control block. Code 62 also
    // maps to 311 and gets an empty detail.
    switch (result_code) {
      case 40: return "NOT ASSIGNED";
      case 157: return "INVALID ASSIGN";
      case 158: return "INVALID PATH-NAME";
      default: return "";
    }
  }
  // The field has a fixed size, so the length is passed explicitly and no terminator is needed.
  // Trailing blanks stay in the text and show up in the message.
  return std::string(file->detail_text, sizeof file->detail_text);
}

// These messages belong to result codes 134 and 137 (331), 102 (340), 57 to 60 (341) and 156
// (342). For them neither a FILE STATUS nor a report-only request lets the program go on.
bool always_ends_the_run(uint16_t message) {
  return message == 331 || message == 340 || message == 341 || message == 342;
}

// Issues the message of a table entry with the inserts its kind takes.
void report(PCB* pcb, uint16_t message, int32_t mode, const char* severity, const char* operation,
            const std::string& name, const std::string& detail) {
  MessageRoutine utf8 = pcb->vector.QTR1MESM;
  const char* file = name.c_str();
  // The number after the mode must equal the count of inserts that follow, because the message
  // routine is variadic and the compiler cannot check it. A new message number in the status table
  // needs a case here unless its inserts are just file and detail; note that 362 and the default
  // group pass no severity.
  switch (message) {
    case 310: case 315: case 320: case 327: case 330:
      utf8(pcb, message, mode, 4, severity, operation, file, detail.c_str());
      break;
    case 311: case 364:
      utf8(pcb, message, mode, 3, severity, file, detail.c_str());
      break;
    case 313: case 322: case 323: case 324: case 325: case 326: case 391:
      utf8(pcb, message, mode, 3, severity, operation, file);
      break;
    case 321: case 328:
      utf8(pcb, message, mode, 2, severity, file);
      break;
    case 362:
      utf8(pcb, message, mode, 3, operation, file, detail.c_str());
      break;
    default:  // 331, 340, 341, 342
      utf8(pcb, message, mode, 2, file, detail.c_str());
      break;
  }
}

void* selected_use_procedure(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  USE_PROCEDURE_TABLE* table = file->use_table;
  if (table == nullptr) return nullptr;
  bool any = table->own != nullptr;
  for (void* procedure : table->by_open_mode) any |= procedure != nullptr;
  if (!any) return nullptr;
  // A procedure chosen by open mode counts only while the file is open or an OPEN is being
  // executed. The file's own procedure has no such limit.
  bool applies = file->statement_code == FILE_OPEN || (file->state_flags & FCB_OPEN) || table->own != nullptr;
  if (!applies) return nullptr;
  void* procedure = table->own;
  // The own procedure wins, and the open mode is consulted only without one. Modes 1 to 4 map to
  // entries 0 to 3; another value selects nothing.
  if (procedure == nullptr && file->open_mode >= 1 && file->open_mode <= 4) {
    procedure = table->by_open_mode[file->open_mode - 1];
  }
  // This test has to precede the relocation below: adding the load base to a null entry would
  // produce an address that looks like a procedure.
  if (procedure == nullptr) return nullptr;
  // From format level 48 the table holds offsets from the program's load base.
  if (area->format_level >= 48) procedure = reinterpret_cast<char*>(procedure) + area->load_base;
  return procedure;
}

// Works down a fixed order of handlers: the statement's phrase, a USE procedure, the FILE STATUS,
// then the message. Take code 92 with request 0x100. With a USE procedure and no message option it
// returns 2; with only a FILE STATUS it issues message 310 as "I" and returns 9; with neither it
// issues the message as "U" and ends the run.
int32_t handle_exception(PROGRAM_CONTROL_AREA* area, int32_t request, FileControlBlock* file) {
  PCB* pcb = area->pcb;
  int32_t service = request & 0xFF00;
  int32_t mode = (request & 0x02) ? 1 : 0;
  // Cleared first so that a procedure selected for an earlier operation cannot be taken for this
  // one's.
  file->use_procedure = nullptr;
  const FileStatusEntry* entry = file_status_entry(file->result_code, area->standard_level >= 3);
  // The code after this line dereferences entry, so it depends on abnormal_end not returning.
  if (entry == nullptr) abnormal_end(pcb, 1, 9999);
  bool success = entry->condition == FileCondition::kSuccess;
  bool condition = entry->condition == FileCondition::kAtEnd || entry->condition == FileCondition::kInvalidKey;
  if (!success) file->error_byte |= FCB_ERROR;

  // A report-only request leaves the program's FILE STATUS and the condition bit alone and ignores
  // phrases, but it still sets the error bit above.
  if (service != kExceptionReportOnly) {
    if (file->file_status != nullptr) {
      // The suppression lasts for one operation: the flag is consumed here even when that
      // operation succeeded, and the next one stores its status again.
      if (file->report_flags & FCB_SKIP_STATUS_ONCE) {
        file->report_flags &= static_cast<uint8_t>(~FCB_SKIP_STATUS_ONCE);
      } else {
        bool ebcdic = ebcdic_program(area);
        for (int i = 0; i < 2; ++i) {
          file->file_status[i] = ebcdic ? ebcdic_status_character(entry->status[i]) : entry->status[i];
        }
      }
    }
    if (condition) {
      file->error_byte |= FCB_CONDITION;
      uint8_t phrase = entry->condition == FileCondition::kAtEnd ? FCB_AT_END_PHRASE : FCB_INVALID_KEY_PHRASE;
      // The phrase is asked only after the status has been stored, so the program can read "10" or
      // "23" inside its AT END or INVALID KEY code. No message is issued on this path.
      if (file->phrase_flags & phrase) return kPhraseHandles;
    }
    if (success) return kSucceeded;
  } else if (success) {
    return kSucceeded;
  }

  bool use_message = (pcb->file_flags & 0x80) != 0;
  void* procedure = selected_use_procedure(area, file);
  if (procedure != nullptr) {
    file->use_procedure = procedure;
    file->error_byte |= FCB_USE_SELECTED;
    // With the message option on, control goes on to the report although the procedure is already
    // recorded in the control block.
    if (!use_message) return kUseProcedure;
  }
  if (service == kException && condition && file->file_status != nullptr) return kFileStatusOnly;

  bool continues = file->file_status != nullptr || (procedure != nullptr && use_message);
  // Report-only requests always carry "U", even though they return to the caller below.
  const char* severity = service == kException && continues ? "I" : "U";
  std::string name = file_name(area, file->description, file->own_name, file->assign_text, file->assign_length);
  report(pcb, entry->message, mode, severity, operation_word(file->statement_code), name,
         detail_for(entry->message, file->result_code, file));
  // Placed before both returns, since these messages end the run for report-only requests as well.
  if (always_ends_the_run(entry->message)) abnormal_end(pcb, 0, entry->message);
  if (service == kExceptionReportOnly) return kSucceeded;
  if (continues) return kReportedAndContinue;
  abnormal_end(pcb, 0, entry->message);
}

// A driver reports a misuse: the message number waits in the description.
int32_t report_misuse(PROGRAM_CONTROL_AREA* area, int32_t service, void* block) {
  PCB* pcb = area->pcb;
  // The block argument has two meanings: the control block for a file misuse, the description
  // itself for a descriptor misuse. In the second case there is no detail text, hence the two
  // insert counts below.
  FileControlBlock* file = service == kMisuseOfFile ? static_cast<FileControlBlock*>(block) : nullptr;
  auto* description = file ? file->description : static_cast<FileDescriptionBlock*>(block);
  // Names are stored as offsets from the start of the description, so no control block is needed
  // to find them.
  const char* base = reinterpret_cast<const char*>(description);
  std::string name = file_name(area, description, base + description->own_name_offset,
                               base + description->assign_offset, description->assign_length);
  std::string program = program_identification(area);
  if (file != nullptr) {
    std::string detail = std::string(file->detail_text, sizeof file->detail_text) + " ";
    pcb->vector.QTR1MESM(pcb, description->message_number, 1, 3, program.c_str(), name.c_str(), detail.c_str());
  } else {
    pcb->vector.QTR1MESM(pcb, description->message_number, 1, 2, program.c_str(), name.c_str());
  }
  return 0;
}

// A close that no statement asked for failed at the end of a program or run
// unit: no program runs, so the driver passes the PCB and the file's work
// area, which keeps the message number and the names.
int32_t report_end_close(PCB* pcb, const FileWorkArea* area) {
  std::string program = work_area_program(area);
  std::string name = work_area_file_name(area);
  pcb->vector.QTR1MESM(pcb, area->end_message, 1, 2, program.c_str(), name.c_str());
  return 0;
}

// Compares four bytes, including the terminating null of the literal, so a block that begins with
// "PCB" and another character does not match.
bool is_process_block(const void* first) { return std::memcmp(first, "PCB", 4) == 0; }

}  // namespace
}  // namespace runcore

int32_t QTR5IOER(PROGRAM_CONTROL_AREA* area, int32_t request, void* block) {
  using namespace runcore;
  switch (request & 0xFF00) {
    case kException:
    case kExceptionReportOnly:
      return handle_exception(area, request, static_cast<FileControlBlock*>(block));
    case kMisuseOfDescriptor:
      // This has to be decided before any field of area is read. When a PCB was passed under the
      // program area's type, area->pcb would pick up unrelated bytes.
      if (is_process_block(area)) {
        return report_end_close(reinterpret_cast<PCB*>(area), static_cast<const FileWorkArea*>(block));
      }
      return report_misuse(area, kMisuseOfDescriptor, block);
    case kMisuseOfFile:
      return report_misuse(area, request & 0xFF00, block);
    default:
      abnormal_end(area->pcb, 0, 9999);
  }
}
