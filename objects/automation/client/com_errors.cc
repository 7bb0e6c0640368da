/*
 * Turns a failed COM result into an exception object, offers it to the calling program's handler
 * and otherwise reports the error as a message. The owner of the information strings decides the
 * order of the steps: they are freed here when no object could be made, and afterwards they live
 * as long as the object does.
 */
#include "objects/automation/client/com_errors.h"

#include "objects/automation/client/class_records.h"

namespace automation {

namespace {

constexpr int32_t kRaiseFromLibrary = 24;

struct LibraryRaise {
  EXCEPTION_HANDLER_RECORD* record;
  const OBJECT_REFERENCE* exception;
};

// Null when the program has no frame or no resume table; the exception is then not raised and the
// message follows directly.
EXCEPTION_HANDLER_RECORD* handler_record_of(PROGRAM_CONTROL_AREA* area) {
  FRAME_BLOCK* frame = area->frame_block;
  if (frame == nullptr || frame->resume_table == nullptr) return nullptr;
  return static_cast<EXCEPTION_HANDLER_RECORD*>(frame->resume_table->exception_handlers);
}

void free_strings(platform::com::ExceptionInfo* info) {
  if (info == nullptr) return;
  platform::com::bstr_free(info->source);
  platform::com::bstr_free(info->description);
  platform::com::bstr_free(info->help_file);
  // The structure belongs to the caller, so the freed addresses are cleared to keep them from
  // being used or freed again.
  info->source = info->description = info->help_file = nullptr;
}

}  // namespace

int32_t report_com_error(Reporter& report, uint32_t result, platform::com::ExceptionInfo* info) {
  PROGRAM_CONTROL_AREA* area = report.area();
  PCB* pcb = area->pcb;
  OBJECT_REFERENCE exception{};
  EXCEPTION_FROM_RESULT made{result, info, &exception};
  intptr_t creation = pcb->vector.QTR9OEXP(reinterpret_cast<intptr_t>(area->rcb), OLE_CODE_NEW_OBJECT,
                                           reinterpret_cast<intptr_t>(&made), 0, 0, 0, 0, 0);
  // A result of 0 without an object counts as a failed creation too.
  if (creation != 0 || exception.header == nullptr) {
    free_strings(info);
    // This report names the exception class, because its creation is what failed, but keeps the
    // method of the original call.
    Reporter about_exception(area, kExceptionClassText, report.method());
    if (creation == -2) return about_exception.creation_no_storage();
    return about_exception.creation_failed("OBJECT INSTANCE");
  }
  if (EXCEPTION_HANDLER_RECORD* record = handler_record_of(area)) {
    LibraryRaise raise{record, &exception};
    // A handled exception stays with the program's handler record, which
    // holds the reference this request made.
    if (pcb->vector.QTR1EXCP(reinterpret_cast<intptr_t>(area->rcb), kRaiseFromLibrary,
                             reinterpret_cast<intptr_t>(&raise), 0, 0, 0, 0, 0) == 1) {
      return kReported;
    }
  }
  // The strings now belong to the exception object: the message reads them
  // before the object goes.
  return report.com_error(result, info, false, [&] { release_reference(area->rcb, exception); });
}

}  // namespace automation
