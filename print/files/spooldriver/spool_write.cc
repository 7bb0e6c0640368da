// WRITE of an open presentation file or presentation-route print file
// (QTR5XSPS_ywrite): the items or the print record's advancing, kind,
// forms-control text and overlay type into the control area, the
// dispatcher's qfdlwrte, and its answer back into the program.

#include <cstring>
#include <string>

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/name_conversion.h"
#include "print/files/printfiles.h"
#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {
namespace {

using printfiles::set_status;

constexpr size_t kFcbTextSize = 4096;
// Offsets from 0 in a control record: the FCB name takes the four characters 13 to 16, and the
// overlay field is tested at 3.
constexpr size_t kControlFcbField = 13;
constexpr size_t kControlOverlayField = 3;
constexpr int32_t kDebugWrite = 3;

// A blank or a NUL both mean that the control record leaves the field out.
bool plain(char c) { return c == ' ' || c == '\0'; }

// The advancing of a print-file WRITE, from the operation option byte and
// the advancing field.
void put_advancing(FileControlBlock* file, PSCA& psca) {
  uint8_t option = file->phrase_flags;
  uint8_t flags = (option & 0x08) ? 0x80 : 0;
  // The low three bits choose where the advancing comes from: 1 takes key_of_reference, 2 sets
  // flags alone, and the rest copy the bytes of start_key_length unchanged. Option 0x09 therefore
  // gives flags 0xA0 and the value of key_of_reference.
  switch (option & 0x07) {
    case 2: flags |= 0x60; break;
    case 1:
      flags |= 0x20;
      psca.advancing = file->key_of_reference;
      break;
    default: std::memcpy(&psca.advancing, &file->start_key_length, sizeof psca.advancing);
  }
  psca.write_flags = flags;
}

char record_kind(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  // With both bits set the format name decides: a blank one makes the record plain data, any other
  // name gives ' '. With neither bit set the record is plain data.
  switch (file->phrase_flags & 0x30) {
    case 0x10: return '1';
    case 0x20: return ' ';
    case 0x30: return format_name_blank(area, print_file_extension(file)->format_name) ? '2' : ' ';
    default: return '2';
  }
}

// A print control record's forms-control text and overlay type. False
// after a failure written into the file's status.
bool prepare_control_record(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work,
                            const char* record) {
  PCB* pcb = area->pcb;
  PSCA& psca = work->psca;
  // The comparison is with ASCII characters, so an EBCDIC program's record must have been
  // converted before it comes here.
  bool i1 = std::memcmp(record, "I1", 2) == 0;
  if (i1 && !plain(record[kControlFcbField])) {
    auto* text = static_cast<char*>(printfiles::file_memory(area->rcb, true, kFcbTextSize + 1));
    if (text == nullptr) {
      set_status(file, 39, "");
      return false;
    }
    std::string name = "FCB";
    // The name ends at the first blank or after four characters: "A1  " looks up the option FCBA1.
    for (size_t i = 0; i < 4 && record[kControlFcbField + i] != ' '; ++i) name += record[kControlFcbField + i];
    if (option_value(pcb, name, text, kFcbTextSize) < 0) {
      // The PSCA does not hold the text yet, so release_fcb_text would not find it and it is freed
      // here.
      printfiles::free_file_memory(area->rcb, true, text);
      set_status(file, 116, "FCB       ");
      return false;
    }
    // From here the PSCA owns the text, and release_fcb_text gives it back.
    psca.fcb_text = text;
  }
  if ((i1 && !plain(record[kControlOverlayField])) || std::memcmp(record, "S1", 2) == 0) {
    // Blanked first, and the lookup's answer is ignored: a missing option is no failure and leaves
    // no type from an earlier record behind.
    std::memset(psca.overlay_type, ' ', sizeof psca.overlay_type);
    option_value(pcb, "FOVLTYPE", psca.overlay_type, sizeof psca.overlay_type);
  }
  return true;
}

// The print-file part of a WRITE: false after a failure written into the
// file's status.
bool prepare_print_record(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work) {
  PSCA& psca = work->psca;
  put_advancing(file, psca);
  char kind = record_kind(area, file);
  work->status.record_kind = kind;
  bool raw = (work->extension.destination_mode & PSCA_DESTINATION_RAW_WRITE) != 0;
  void* buffer = nullptr;
  // Kind '1' may need the buffer for the converted record and kind '2' for the encoded one; kind '
  // ' sends the program's record area as it is.
  if (kind != ' ') {
    buffer = encoded_buffer(area->rcb, work);
    if (buffer == nullptr) {
      set_status(file, 39, "");
      return false;
    }
  }
  const char* record = static_cast<const char*>(file->record_area);
  if (kind == '1') {
    if (ebcdic_program(area)) {
      auto length = static_cast<uint32_t>(file->record_length);
      // The buffer size is passed as the limit because the result is copied into that buffer
      // below.
      printfiles::ConvertedName converted =
          printfiles::convert_ebcdic_text(area, std::string_view(record, length), kEncodedBufferSize);
      if (converted.outcome != printfiles::ConvertedName::Outcome::kConverted) {
        set_status(file, 128, "");
        set_extra_detail(file, work->extra_text, hex_text("CNVER=", converted.error));
        return false;
      }
      // The converted text ends with this block, while the record must last until the dispatcher's
      // call, so it moves into the work area's buffer.
      std::memcpy(buffer, converted.text.data(), converted.text.size());
      record = static_cast<const char*>(buffer);
    }
    // A raw destination skips the forms-control and overlay lookups, but an EBCDIC record has been
    // converted for it all the same.
    if (!raw && !prepare_control_record(area, file, work, record)) return false;
  }
  const PrintFileExtension* items = print_file_extension(file);
  if (items->item_8 != nullptr) copy_text(area, work->area3.item_2, items->item_8, 8, false);
  put_format_name(area, work, items->format_name);
  psca.record = kind == '1' ? const_cast<char*>(record) : kind == '2' ? buffer : file->record_area;
  if (kind != '2' || raw) return true;
  int32_t length = encode_record(area, file, work);
  if (length >= 0) {
    // The encoded length goes into the status area; psca.record_length keeps the length the
    // program gave.
    work->status.data_length = static_cast<uint16_t>(length);
    return true;
  }
  // A negative length is encode_record's failure: -2 becomes 99, -3 becomes 104 and any other
  // value 97.
  switch (length) {
    case -2: set_status(file, 99, "OVER-RECLN"); break;
    case -3: set_status(file, 104, "FONT      "); break;
    default: set_status(file, 97, "");
  }
  return false;
}

// Clearing the pointer makes a second call harmless, which matters because both write_record and
// QTR5XSPS_ywrite call this.
void release_fcb_text(RCB* rcb, PSCA& psca) {
  if (psca.fcb_text != nullptr) printfiles::free_file_memory(rcb, true, const_cast<char*>(psca.fcb_text));
  psca.fcb_text = nullptr;
}

int32_t write_record(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work) {
  PSCA& psca = work->psca;
  bool presentation = psca.file_kind == PSCA_PRESENTATION_FILE;
  bool takes_items = (work->extension.destination_mode & PSCA_DESTINATION_TAKES_ITEMS) != 0;
  // A pointer left from earlier must neither reach the destination nor be freed by
  // release_fcb_text.
  psca.fcb_text = nullptr;
  begin_record_operation(area, file, work);
  psca.record_length = static_cast<uint32_t>(file->record_length);
  // Set before prepare_print_record, which replaces the record for control and plain data records.
  psca.record = file->record_area;
  if (presentation && !takes_items) put_items(area, file, work);
  // A record that cannot be prepared is reported without calling the dispatcher.
  if (!presentation && !prepare_print_record(area, file, work)) return report_record_failure(area, file);

  int32_t result = call_dispatcher(work, "WRIT", process_area(area->pcb)->view.qfdlwrte);
  release_fcb_text(area->rcb, psca);
  if (debugger_takes_over(area, work, result)) {
    send_debug_event(area, work, kDebugWrite, 0);
  } else {
    // Done before the result is tested, so the program gets its items back after a failed WRITE
    // too.
    if (presentation && !takes_items) get_items(area, file, work);
    if (result != 0) {
      apply_failure(area, work, file, result, work->extra_text);
      return report_record_failure(area, file);
    }
    copy_detail_code(area, file, work->status.detail_code);
  }
  // Reached after success and after the debugger took over, but not after a failure, which returns
  // above.
  work->header.last_operation = 'W';
  return 0;
}

}  // namespace
}  // namespace spooldriver

int32_t QTR5XSPS_ywrite(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace spooldriver;
  SpoolFileArea* work = spool_area_of(file);
  int32_t result = write_record(area, file, work);
  // Covers the early return of write_record, where a forms-control text may have been loaded
  // before a later step failed, for example the encoding buffer's user. After a completed call
  // there is nothing left to free.
  release_fcb_text(area->rcb, work->psca);
  return result;
}
