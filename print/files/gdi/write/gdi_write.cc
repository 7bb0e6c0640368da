// QTR5PGDI_ywrotsqa, the WRITE of a GDI print file: the checks, the first
// WRITE's document start and default FCB, the order of drawing and moving
// the line for BEFORE and AFTER ADVANCING, print control records, and the
// report of every failure.

#include <cstring>
#include <memory>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "platform/print/print_job.h"
#include "platform/print/printers.h"
#include "print/files/control/print_control_record.h"
#include "print/files/fcb/forms_control_buffer.h"
#include "print/files/gdi/write/ansi_units.h"
#include "print/files/gdi/form_setup/form_setup.h"
#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/gdi/write/gdi_write.h"
#include "print/files/gdi/fonts/print_fonts.h"
#include "print/files/hub/name_conversion.h"

namespace printfiles {
namespace {

// Carries one WRITE from entry to file status. The entry point decodes the request from the file
// control block, runs the first WRITE's set-up until it has once succeeded, and then draws the
// record and moves the line in the order asked. Each step answers 0 to go on or a code that a
// reporter turns into status, and the caller gets the record area back either way. Position, page
// model and document live in GdiFileState and its page state, so the set-up has to come before any
// move or drawing. Control records leave this path before anything is drawn.
constexpr uint8_t kRecordKindMask = 0x30;
// The two masked bits are compared as one value, not tested as flags: 0x30 contains the bits of
// both 0x10 and 0x20 but is a kind of its own.
constexpr uint8_t kControlRecord = 0x10;
constexpr uint8_t kNothing = 0x20;
constexpr uint8_t kPositioningOnly = 0x30;
constexpr uint8_t kBeforeAdvancing = 0x08;
constexpr int32_t kDocumentNameLimit = 63;
constexpr int32_t kFcbTextRoom = 2048;
constexpr int32_t kFcbNameRoom = 32;
constexpr int32_t kFieldInError = 102;
constexpr int32_t kReportWhateverDeclared = 768;
constexpr int32_t kControlFieldAbend = 340;

struct WriteRequest {
  uint8_t kind;                         // advancing kind
  bool before;
  uint8_t record_kind;
  uint32_t count;
  uint32_t channel;
};

// Phrase flags of 0x08 with a count of 2 decode to kind 0, before, ordinary record: draw at the
// present line, then move two lines.
WriteRequest request_of(const FileControlBlock* file) {
  WriteRequest r{};
  r.kind = file->phrase_flags & 0x07;
  r.before = (file->phrase_flags & kBeforeAdvancing) != 0;
  r.record_kind = file->phrase_flags & kRecordKindMask;
  uint16_t count = 0;
  // The advancing count is the 16-bit value held in the bytes of start_key_length, so it lies
  // between 0 and 65535.
  std::memcpy(&count, &file->start_key_length, sizeof count);
  r.count = count;
  r.channel = file->key_of_reference;
  return r;
}

// The record's length and the longest it may be.
void record_lengths(FileControlBlock* file, int64_t* length, int64_t* maximum) {
  const PrintFileExtension* extension = print_file_extension(file);
  if (extension->layout_flags & PRINT_DESCRIBED_RECORD) {
    const auto* description = reinterpret_cast<const char*>(file->description);
    // key_table is a signed 16-bit offset from the start of the description itself. The maximum is
    // copied out bytewise because nothing guarantees alignment at that place.
    const char* attributes = description + static_cast<int16_t>(file->description->key_table);
    uint32_t described_maximum = 0;
    std::memcpy(&described_maximum, attributes + 40, sizeof described_maximum);
    *length = extension->described_length;
    *maximum = described_maximum;
    return;
  }
  *length = file->record_length;
  *maximum = file->description->maximum_record;
}

void fail_at_entry(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int16_t result, const char* detail) {
  set_status(file, result, detail);
  report_status(area, file);
}

}  // namespace

// The length limit cuts the program's name only; a name from the page state is taken whole.
std::string document_name(const GdiFileState* state, size_t program_name_limit) {
  const GdiPageState* page = state->page_state;
  if (page->settings & PAGE_DOCUMENT_NAME) {
    // A name that fills the field has no terminator, so the search for one is bounded by the
    // field's size.
    return std::string(page->document_name, strnlen(page->document_name, sizeof page->document_name));
  }
  std::string_view program(state->header.program_name != nullptr ? state->header.program_name : "",
                           state->header.program_name_length);
  // Without a NUL, find answers npos and the whole name is kept.
  program = program.substr(0, program.find('\0'));
  return std::string(program.substr(0, program_name_limit));
}

int32_t start_document(GdiFileState* state, std::string_view name) {
  auto* printer = static_cast<const platform::print::Printer*>(state->printer_handle);
  const PrinterSettings& settings = *state->devmode_work;
  platform::print::JobOptions options;
  options.copies = settings.copies;
  options.media = settings.media;
  options.orientation = settings.orientation;
  options.sides = settings.sides;
  options.source = settings.source;
  int error = 0;
  std::unique_ptr<platform::print::PrintJob> job;
  if (printer != nullptr) job = platform::print::PrintJob::open(*printer, name, &error, std::move(options));
  if (job == nullptr) {
    // With no printer handle nothing was tried and error is still 0, so EINVAL stands in to give
    // the report a real cause.
    platform::os::set_last_error(platform::os::windows_error_from_errno(error != 0 ? error : EINVAL));
    return kPrintSystemFailure;
  }
  // The callback keeps a plain pointer, so the job must outlive the context's document. If
  // start_doc fails, the unique_ptr still owns the job and destroys it on return.
  platform::print::PrintJob* sink = job.get();
  if (!state->printer_dc->start_doc([sink](std::string_view bytes) { return sink->write(bytes); })) {
    platform::os::set_last_error(platform::os::kErrorInvalidHandle);
    return kPrintSystemFailure;
  }
  // From here the file state holds the job. The started flag is set only now, so a failed start is
  // tried again by the next WRITE.
  state->print_job = job.release();
  state->face_flags2 |= FACE2_DOCUMENT_STARTED;
  return 0;
}

namespace {

// The default FCB of "@DefaultFCB_Name": 0 (found or not) or a failure code.
int32_t load_default_fcb(PROGRAM_CONTROL_AREA* area, GdiFileState* state) {
  // Two look-ups: the first option's value is the name of a second option, whose value is the FCB
  // text.
  PCB* pcb = area->pcb;
  char name[kFcbNameRoom + 1] = {};
  // 17 counts the sixteen characters of the option name and its terminator, as length + 1 does for
  // the second look-up.
  int32_t length = pcb->vector.QTR1AENV(pcb, OPTION_GET, "@DefaultFCB_Name", name, 17, kFcbNameRoom, 0, 0);
  int32_t longest = fcb_lines(state) ? 7 : 31;
  // No name, or one too long for the line mode, is no failure: the WRITE goes on without a default
  // FCB.
  if (length < 1 || length > longest) return 0;
  name[length] = '\0';
  bool thread_memory = per_thread(state);
  auto* text = static_cast<char*>(file_memory(area, thread_memory, kFcbTextRoom + 1));
  if (text == nullptr) return kPrintNoMemory;
  int32_t code = 0;
  int32_t text_length = pcb->vector.QTR1AENV(pcb, OPTION_GET, name, text, length + 1, kFcbTextRoom, 0, 0);
  // An empty text, or one of 2048 characters or more, is passed over and code stays 0.
  if (text_length >= 1 && text_length <= kFcbTextRoom - 1) {
    text[text_length] = '\0';
    // Tables are allocated only when absent. They stay with the state after a rejected definition,
    // so a repeated first WRITE uses them again.
    if (state->lpi_table == nullptr) state->lpi_table = static_cast<uint8_t*>(file_memory(area, thread_memory, kFcbTableSize));
    if (state->channel_table == nullptr) {
      state->channel_table = static_cast<uint8_t*>(file_memory(area, thread_memory, kFcbTableSize));
    }
    if (state->lpi_table == nullptr || state->channel_table == nullptr) {
      code = kPrintNoMemory;
    } else {
      int32_t form = ParseFcbDefinition(text, state->lpi_table, state->channel_table);
      if (form < 0) {
        code = kPrintFcbRejected;
      } else {
        // The tables in use are switched only after a successful parse; a rejected definition
        // leaves the former ones in force.
        state->write_flags |= WRITE_FCB_LOADED;
        state->fcb_form_length = form;
        state->lpi_in_use = state->lpi_table;
        state->channel_in_use = state->channel_table;
      }
    }
  }
  free_file_memory(area, thread_memory, text);
  return code;
}

// The first WRITE's steps. `started_page` tells whether it started the
// document's first page for an overlay. 0 or a failure code; a failure
// leaves the step to run again at the next WRITE.
int32_t first_write(PROGRAM_CONTROL_AREA* area, GdiFileState* state, uint8_t record_kind, bool* started_page) {
  GdiPageState* page = state->page_state;
  // A control record starts no document and no overlay page, but it still gets the line position
  // and page model below.
  if (record_kind != kControlRecord) {
    // The flag keeps a repeated first WRITE from opening a second job when an earlier attempt
    // failed after the document had started.
    if (!(state->face_flags2 & FACE2_DOCUMENT_STARTED)) {
      if (int32_t code = start_document(state, document_name(state, kDocumentNameLimit)); code != 0) return code;
    }
    bool overlay_named = std::string_view(page->overlay_name, 4) != "    ";
    // A document without an overlay draws text only: its pages go through
    // the text PDF writer.
    if (!overlay_named) state->printer_dc->use_text_writer();
    if (overlay_named && !(page->settings & PAGE_PRINT_MONITOR) && !(state->page_flags & PAGE_FLAG_STARTED)) {
      if (int32_t code = start_print_page(state); code != 0) return code;
      *started_page = true;
      if (int32_t code = print_page_overlay(area, state, page->overlay_name, 8); code != 0) return code;
      // The name is noted as in force only once the overlay has been printed.
      std::memcpy(state->overlay_in_force, page->overlay_name, 4);
    }
  }
  state->x = 0;
  state->y = 0;
  if (int32_t code = load_default_fcb(area, state); code != 0) return code;
  set_up_page_model(state);
  state->origin_x = state->origin_y = state->origin_third = 0;
  state->write_flags &= static_cast<uint8_t>(~WRITE_ORIGIN_AT_CORNER);
  // Set last: any return above leaves the bit clear, and the next WRITE runs these steps again.
  state->write_flags |= WRITE_FIRST_DONE;
  return 0;
}

// A print control record goes to the form set-up as the program wrote it,
// or converted when the program writes EBCDIC (into a copy: the program's
// record is never changed). 0, the first field in error (1 to 30), or a
// failure code.
int32_t control_record_set_up(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  // A negative length would become a huge size_t, so it counts as an empty record.
  std::string_view record(static_cast<const char*>(file->record_area),
                          file->record_length > 0 ? static_cast<size_t>(file->record_length) : 0);
  std::string converted;
  uint8_t code_set = program_code_set(area);
  if ((code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN) && ebcdic_service_ready(area->pcb)) {
    ConvertedName text = convert_ebcdic_text(area, record, record.size());
    if (text.outcome != ConvertedName::Outcome::kConverted) {
      report_conversion_error(area, file, text.error);
      return kPrintConversion;
    }
    converted = std::move(text.text);
    // Conversion may change the length. Blanks or a cut bring the text back to the record's size:
    // an 80-byte record converted to 78 bytes gets two blanks.
    converted.resize(record.size(), ' ');
    record = converted;
  }
  return set_up_form(area, file, record);
}

// A field in error ends the run unit, after the I/O error message that is
// issued whatever the program declared.
void report_control_field(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int32_t field) {
  set_status(file, kFieldInError, PCR_FIELD_NAMES[field]);
  area->pcb->vector.QTR5IOER(area, kReportWhateverDeclared, file);
  area->pcb->vector.QTR1ABND(area->pcb, 0, kControlFieldAbend);
}

// Only a successful set-up marks the operation as a WRITE; after a failure last_operation keeps
// the 0 set at entry.
void* control_record(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, GdiFileState* state) {
  int32_t result = control_record_set_up(area, file);
  if (result == 0) {
    state->header.last_operation = 'W';
    return state->record_area;
  }
  // One result carries two ranges: codes from 96 up are failures of the WRITE, the lower ones
  // number a field of the record.
  if (result >= kPrintFcbRejected) {
    report_print_failure(result, area, file);
  } else {
    report_control_field(area, file, result);
  }
  return state->record_area;
}

// Positioning-only records and kinds 5 and 6 answer 0 without drawing, so the line move still
// takes place.
int32_t draw(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const WriteRequest& r) {
  if (r.record_kind == kPositioningOnly || r.kind == 5 || r.kind == 6) return 0;
  return draw_print_line(area, file);
}

// The drawing's answer as the file's status.
void report_drawing(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, int32_t result) {
  switch (result) {
    case 0: return;
    case kPrintSystemFailure:
    case kPrintConversion: report_print_failure(result, area, file); return;
    case kPrintIndexOutOfRange:
      file->result_code = 97;
      file->error_byte |= FCB_RESULT_PENDING;
      break;
    case kPrintNoFont: set_status(file, 104, "FONT"); break;
    default: break;  // the font routines have set the status
  }
  report_print_status(area, file);
  release_extended_detail(area, file);
}

}  // namespace

}  // namespace printfiles

void* QTR5PGDI_ywrotsqa(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  using namespace printfiles;
  // Made before any other step, so that all text of this WRITE is converted in one code page; its
  // destructor restores the outer page at every return.
  WriteCodePage code_page;
  GdiFileState* state = gdi_state_of(file);
  file->error_byte &= static_cast<uint8_t>(~FCB_RESULT_PENDING);
  file->request_flags = 0;
  file->result_code = 0;
  if (state == nullptr) {
    set_status(file, 37, "NOT-OPENED");
    report_status(area, file);
    return file->record_area;
  }
  // Cleared until the WRITE gets through, so that the early returns below leave 0 as the last
  // operation.
  state->header.previous_operation = state->header.last_operation;
  state->header.last_operation = 0;
  int64_t length = 0, maximum = 0;
  record_lengths(file, &length, &maximum);
  if (state->write_flags & WRITE_BOUNDARY) {
    fail_at_entry(area, file, 44, "*BOUNDARY*");
    return state->record_area;
  }
  // A document restart that failed left no device context: nothing can be
  // printed, and nothing touches the context that went.
  if (state->printer_dc == nullptr) {
    // The report puts the last error into the status, so the restart's error is brought back
    // first.
    platform::os::set_last_error(state->restart_error);
    report_print_failure(kPrintSystemFailure, area, file);
    return state->record_area;
  }
  // The record and advance areas hold the maximum only: a longer record is
  // refused whether or not the description asks for the check.
  if (length > maximum) {
    fail_at_entry(area, file, 32, "EXCEED-LEN");
    return state->record_area;
  }
  WriteRequest r = request_of(file);
  bool started_page = false;
  if (!(state->write_flags & WRITE_FIRST_DONE)) {
    if (int32_t code = first_write(area, state, r.record_kind, &started_page); code != 0) {
      report_print_failure(code, area, file);
      return state->record_area;
    }
  }
  // Asked after first_write, which may just have loaded the default FCB.
  bool fcb = fcb_lines(state);
  GdiPageState* page = state->page_state;
  // Each WRITE begins at the start of the line, wherever the previous record's drawing left x.
  state->x = line_start_x(state);
  if (fcb) {
    page->next_column = 1;
    page->last_pitch = 0;
    page->text_flags &= static_cast<uint8_t>(~PAGE_PITCH_CHANGED);
    set_accumulation_start(state);
  }
  if (r.record_kind == kControlRecord) return control_record(area, file, state);
  int32_t drawn = 0;
  if (r.record_kind != kNothing) {
    if (r.before) {
      // On a fresh page in FCB mode the record goes to the saved channel 1 position. The saved
      // values are then zeroed, so they serve once.
      if (fcb && (page->settings & PAGE_FRESH)) {
        state->line = static_cast<uint32_t>(page->saved_channel1_line);
        state->y = page->saved_channel1_y;
        set_accumulation_start(state);
        page->saved_channel1_line = page->saved_channel1_y = 0;
      }
      drawn = draw(area, file, r);
    }
    // A failed drawing before the move leaves the line where it was. For AFTER, drawn is still 0
    // here, so the move runs first and its failure prevents the drawing.
    if (drawn == 0) {
      LineMove move{r.kind, r.count, r.channel, started_page};
      if (int32_t code = move_line(area, state, move); code != 0) {
        report_print_failure(code, area, file);
        return state->record_area;
      }
      if (!r.before) drawn = draw(area, file, r);
    }
    // A record of kind kNothing does not come here, so the page stays fresh for the next WRITE.
    page->settings &= static_cast<uint8_t>(~PAGE_FRESH);
  }
  report_drawing(area, file, drawn);
  // Reached after a failed drawing too, unlike the returns above.
  state->header.last_operation = 'W';
  return state->record_area;
}
