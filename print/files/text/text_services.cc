// The text print driver's small services: the access-method layer through
// the routine vector, failures and their reports, the feedback table of the
// record operations, and the operation slots of an open file.

#include <cstring>

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/text/text_driver.h"

namespace printfiles {
namespace {

constexpr uint8_t kOpenInput = 1;
constexpr uint8_t kOrganizationPrint2 = 12;

// One row maps a layer code to the status the program sees: 0x7F05, for example, becomes result 65
// with "EXCL-ERROR". The given details are padded to ten characters.
struct FeedbackOutcome {
  int32_t feedback;
  int16_t result;
  const char* detail;                   // null: the long detail the layer left
};
constexpr FeedbackOutcome kRecordFeedback[] = {
    {0x7F01, 10, "*AT END*  "},  {0x7F05, 65, "EXCL-ERROR"}, {0x7F06, 21, "*NO SPACE*"},
    {0x7F08, 114, "INV-LEN   "}, {0x7F11, 35, "POS-ERROR "}, {0x7F12, 109, "INV-CHAR  "},
    {0x7F13, 110, "NO-TRANS  "}, {0x7F14, 111, "REC-LOCK  "}, {0x7F16, 113, "READ-ONLY "},
    {0x7F19, 137, "ABANDONED "}, {0x7F20, 138, nullptr},      {0x7F21, 139, nullptr},
};

}  // namespace

// Pointers travel as integers because the vector entry takes one uniform argument list. The
// control block goes along as the sixth argument, and the last two are 0.
int32_t access_method(PCB* pcb, void* first, int32_t request, const void* a3, intptr_t a4, const void* a5) {
  return static_cast<int32_t>(pcb->vector.QTR5VIOS(reinterpret_cast<intptr_t>(first), request,
                                                   reinterpret_cast<intptr_t>(a3), a4,
                                                   reinterpret_cast<intptr_t>(a5), reinterpret_cast<intptr_t>(pcb),
                                                   0, 0));
}

void fail_file(FileControlBlock* file, int16_t result, std::string_view detail) {
  set_status(file, result, detail, TEXT_STEP_HANDLED | TEXT_STEP_FAILED);
}

// The status gets an empty short detail and the text is attached separately as extended detail.
// With `failed` false no step flags are passed.
void fail_with_long_detail(RCB* rcb, FileControlBlock* file, int16_t result, std::string_view text, bool failed) {
  set_status(file, result, "", failed ? TEXT_STEP_HANDLED | TEXT_STEP_FAILED : 0);
  set_extended_detail(rcb, file, text);
}

// The extra-text flag is dropped only after the report, so that a text belonging to this failure
// is not still marked when the next one is reported.
int32_t report_and_drop_detail(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  int32_t answer = report_status(area, file);
  file->report_flags &= static_cast<uint8_t>(~FCB_EXTRA_TEXT);
  return answer;
}

// The answer is -1 on every path, so a caller can return it as its own failure. A negative code
// skips the table and is reported as result 3.
int32_t report_record_feedback(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa,
                               int32_t feedback) {
  if (feedback < 0) {
    set_status(file, 3, "PHYSIC-ERR");
    report_and_drop_detail(area, file);
    return -1;
  }
  const FeedbackOutcome* known = nullptr;
  // The codes in the table are distinct, so running on after a match cannot change the result.
  for (const FeedbackOutcome& outcome : kRecordFeedback) {
    if (outcome.feedback == feedback) known = &outcome;
  }
  if (known == nullptr) {
    // The layer's own text of the code (of the RPL, whose request failed).
    std::memset(file->detail_text, ' ', sizeof file->detail_text);
    // The layer writes its text straight into the file's detail field, blanked beforehand so that
    // a short text leaves no old characters. Its answer becomes the result code, and the pending
    // flag is set by hand because set_status is not used here.
    fwa->rpl.detail_text = file->detail_text;
    file->result_code =
        static_cast<int16_t>(access_method(area->pcb, area->rcb, AM_RPL_ERROR_TEXT, &fwa->rpl, feedback));
    file->error_byte |= FCB_RESULT_PENDING;
  } else if (known->detail == nullptr) {
    set_status(file, known->result, "");
  } else {
    set_status(file, known->result, known->detail);
  }
  // These flags outlast the operation: at end of file later READs are refused with 34, and without
  // space later WRITEs with 44.
  if (feedback == AMC_END_OF_FILE) fwa->header.state_flags |= FWA_AT_END;
  if (feedback == AMC_NO_SPACE) fwa->header.state_flags |= FWA_NO_SPACE;
  // A locked record does not lose the position: the flag cleared by read_checks is restored, so
  // the READ can be repeated without a 35.
  if (feedback == 0x7F14) fwa->header.position_flags |= TEXT_POSITION_VALID;
  report_and_drop_detail(area, file);
  return -1;
}

// Later choices replace earlier ones, so the order of the tests is the priority.
void install_text_slots(FileControlBlock* file, TextPrintArea* fwa) {
  reset_text_slots(file);
  FileOperation& write = file->slots[0];
  FileOperation& read = file->slots[1];
  const FileDescriptionBlock* d = file->description;
  bool input = file->open_mode == kOpenInput;
  bool organization_8 = (d->organization & 0xFC) == FILE_ORGANIZATION_PRINT;
  // The mask ignores the two low bits, so 14 counts as 12 here.
  if ((d->organization & 0xFC) == kOrganizationPrint2 && (fwa->write_flags & TEXT_DIRECT_ACCESS)) {
    (input ? read : write) = input ? direct_line_read : direct_line_write;
  } else if (input) {
    read = QTR5PTIO_yrdinsq;
  } else {
    write = QTR5PTIO_ywrotsq;
  }
  // This must follow the choices above, since it replaces either kind of READ for an absent
  // OPTIONAL file.
  if ((fwa->header.position_flags & TEXT_OPTIONAL_ABSENT) && input) read = QTR5PTIO_yrdinunc;
  if (!organization_8 || input) return;
  if ((print_attributes(d)[8] & 0x06) || extended_record_form(d) || d->name_kind == ASSIGN_PRINTER_GDI) {
    write = QTR5PTIO_ywrotsqa;
  }
  // The host stream is tested last and so wins over the stream kind, which in turn wins over the
  // line-control WRITE and the direct one.
  if (fwa->stream.kind_flags & STREAM_KIND_LW) write = QTR5PTIO_ywrotsql;
  if (fwa->host_stream != 0) write = QTR5PTIO_ywrotsqm;
}

}  // namespace printfiles
