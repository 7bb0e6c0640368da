#include "files/tools/window/printing/dump_print.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "files/tools/window/printing/dump_pages.h"
#include "files/tools/window/printing/printer_font.h"
#include "files/tools/window/printing/progress_dialog.h"
#include "files/tools/window/printing/range_position.h"
#include "files/tools/window/program/owner_window.h"
#include "files/tools/window/program/print_setup.h"
#include "platform/print/print_job.h"
#include "platform/print/printers.h"
#include "platform/ui/windows/window_parents.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr int32_t kDocumentFailedMessage = 1151;
constexpr int32_t kPrintedMessage = 1152;
constexpr int32_t kCancelledMessage = 1153;
// The system error of a printer the print system does not know.
constexpr uint32_t kInvalidPrinterName = 1801;

void show_document_failure(PrintJob* job, uint32_t error) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", error);
  FU0MESS(job->context, kDocumentFailedMessage, 0, 1, code);
}

// The document named after the file, its bytes spooled for the chosen
// printer: 0 or the system error.
uint32_t start_document(PrintJob* job) {
  const auto& names = print_dialog_record().device_names;
  std::optional<platform::print::Printer> printer =
      names ? platform::print::printer_named(names->device) : std::nullopt;
  if (!printer) return kInvalidPrinterName;
  int error = 0;
  std::unique_ptr<platform::print::PrintJob> spool = platform::print::PrintJob::open(*printer, job->file->fileName, &error);
  if (!spool) return static_cast<uint32_t>(error);
  platform::print::PrintJob* sink = spool.get();
  if (!job->printer->start_doc([sink](std::string_view bytes) { return sink->write(bytes); })) {
    spool->abandon();
    return kInvalidPrinterName;
  }
  job->spool = spool.release();
  job->printer->start_page();
  return 0;
}

// A document that is not ended goes nowhere.
void abandon_document(PrintJob* job) {
  if (job->spool == nullptr) return;
  job->spool->abandon();
  delete job->spool;
  job->spool = nullptr;
}

// Ends the last page and the document and hands it to the print system: 0
// or the system error. A document whose end failed is dropped, not sent in
// part.
uint32_t end_document(PrintJob* job) {
  int error = job->printer->end_page_status();
  int ended = job->printer->end_doc();
  if (error == 0) error = ended;
  if (error != 0) {
    abandon_document(job);
    return static_cast<uint32_t>(error);
  }
  int finished = job->spool->finish();
  delete job->spool;
  job->spool = nullptr;
  if (finished == platform::print::kJobCancelled) return kInvalidPrinterName;
  return static_cast<uint32_t>(finished);
}

// The records of the range, from the one read first, until the count is
// reached or the range or the file ends (0), or until the user cancels or a
// page end fails (-1).
int32_t print_records(PrintJob* job, ui::WindowHandle progress) {
  RecordCharacters characters = record_characters(job->context);
  job->recordsPrinted = 1;
  job->currentLine = 1;
  job->pageNumber = 1;
  print_first_page_header(job);
  start_record(job, progress);
  auto stopped = [&] { return job->pageEndResult != 0 || !let_progress_messages_through(progress); };
  if (stopped()) return -1;
  for (;;) {
    if (!print_record_bytes(job, characters, progress)) return -1;
    if (static_cast<uint32_t>(job->recordsPrinted) >= job->count) return 0;
    if (!read_next_in_range(job)) return 0;
    ++job->recordsPrinted;
    print_empty_line(job);
    if (stopped()) return -1;
    start_record(job, progress);
    if (stopped()) return -1;
  }
}

int32_t finish_print(PrintJob* job, int32_t result) {
  if (print_cancelled()) {
    abandon_document(job);
    FU0MESS(job->context, kCancelledMessage, 0, 1, job->file->fileName);
    return -1;
  }
  if (job->pageEndResult != 0) {
    abandon_document(job);
    return -1;
  }
  if (uint32_t error = end_document(job); error != 0) {
    show_document_failure(job, error);
    return -1;
  }
  char count[24];
  std::snprintf(count, sizeof count, "%ld", static_cast<long>(job->recordsPrinted));
  FU0MESS(job->context, kPrintedMessage, 0, 2, job->file->fileName, count);
  return result;
}

}  // namespace

int32_t print_dump(PrintJob* job) {
  bool cancelled = false;
  job->printer = run_print_dialog(&cancelled);
  if (job->printer == nullptr) {
    if (!cancelled) show_document_failure(job, kInvalidPrinterName);
    return -1;
  }
  int32_t result = -1;
  if (!set_up_printer_font(job)) {
    show_document_failure(job, kInvalidPrinterName);
  } else if (uint32_t error = start_document(job); error != 0) {
    show_document_failure(job, error);
  } else {
    ui::WindowHandle owner = current_owner_window();
    ui::WindowHandle progress = open_progress_dialog(owner);
    if (owner != nullptr) ui::enable_window(owner, false);
    result = finish_print(job, print_records(job, progress));
    if (owner != nullptr) ui::enable_window(owner, true);
    set_current_owner_window(owner);
    close_progress_dialog(progress);
  }
  delete_printer_font(job);
  abandon_document(job);
  platform::gdi::DeviceContext::destroy(job->printer);
  job->printer = nullptr;
  return result;
}

}  // namespace filetoolwin
