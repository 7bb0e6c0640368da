#include "forms/platform/members/printer_documents.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "forms/platform/call_error.h"
#include "forms/platform/error_numbers.h"
#include "platform/os/errors/windows_error.h"
#include "platform/print/print_job.h"
#include "platform/print/printers.h"

namespace printplatform {
namespace {

constexpr uint32_t kErrorCancelled = 1223;
constexpr uint32_t kErrorPrintCancelled = 63;
constexpr uint32_t kErrorRpcServerUnavailable = 1722;
constexpr const char kRawDataType[] = "RAW";

// Where a started document's bytes go. The context's sink holds it too, so
// an aborted document's later bytes find no job and are dropped.
struct Document {
  std::unique_ptr<platform::print::PrintJob> job;  // null: a file, or aborted
  platform::print::JobOptions options;             // those of the job
  std::string title;
  int first_page = 0;                              // the pages the context had ended when the job began
  int file = -1;
  int32_t number = 0;
  bool aborted = false;
  int write(std::string_view bytes) {
    if (aborted) return 0;
    if (job) return job->write(bytes);
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(file, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      done += static_cast<size_t>(n);
    }
    return 0;
  }
  // No more bytes go anywhere; the print job, if any, is cancelled.
  void drop() {
    aborted = true;
    if (job) job->abandon();
    job.reset();
  }
  ~Document() {
    if (file >= 0) close(file);
  }
};

struct PrinterContext {
  std::string printer;
  platform::print::JobOptions options;
  std::shared_ptr<Document> document;
  AbortProc abort = nullptr;
};

struct Contexts {
  std::mutex lock;
  std::map<const platform::gdi::DeviceContext*, PrinterContext> known;
};

Contexts& contexts() {
  static auto* made = new Contexts;  // outlives the static objects of other libraries
  return *made;
}

std::atomic<int32_t> last_number{0};

void set_errno_error(int error) { set_call_error(platform::os::windows_error_from_errno(error)); }

// The error of a job the print system would not make or take: its printer
// out of reach, named by no destination, or refusing the job.
uint32_t job_start_error(int refused) {
  switch (refused) {
    case EHOSTUNREACH: return kErrorRpcServerUnavailable;
    case ENODEV: return kErrorInvalidPrinterName;
    case platform::print::kJobCancelled: return kErrorPrintCancelled;
    default: return platform::os::windows_error_from_errno(refused);
  }
}

// A job that could not be finished leaves nothing in the spool folder.
void remove_spool_files(const platform::print::PrintJob& job) {
  unlink(job.path().c_str());
  unlink(job.pass_through_path().c_str());
}

// The context's record; null (error 6) for a context made for no printer.
PrinterContext* printer_context(const platform::gdi::DeviceContext& dc) {
  auto found = contexts().known.find(&dc);
  if (found != contexts().known.end()) return &found->second;
  set_call_error(kErrorInvalidHandle);
  return nullptr;
}

// The context's started document (null when none), taken under the lock.
std::shared_ptr<Document> document_of(const platform::gdi::DeviceContext& dc) {
  std::lock_guard<std::mutex> guard(contexts().lock);
  auto found = contexts().known.find(&dc);
  return found == contexts().known.end() ? nullptr : found->second.document;
}

// The document's print job made at the print system now, so that a printer
// out of reach fails the document's start rather than its end; false with
// the call error set.
bool open_job(const platform::print::Printer& printer, Document& document) {
  int failure = 0;
  document.job = platform::print::PrintJob::open(printer, document.title, &failure, document.options);
  if (!document.job) {
    set_errno_error(failure);
    return false;
  }
  if (const int refused = document.job->start(); refused != 0) {
    document.job->abandon();
    document.job.reset();
    set_call_error(job_start_error(refused));
    return false;
  }
  return true;
}

// Ends the document's print job with what was written of it: 0, or -1
// with the call error set. A printer out of reach leaves the document in
// the spool folder (the print job has said where in the event log).
int32_t finish_job(Document& document) {
  const int finished = document.job->finish();
  if (finished == 0) return 0;
  if (finished != EHOSTUNREACH) remove_spool_files(*document.job);
  if (finished == platform::print::kJobCancelled) {
    set_call_error(kErrorCancelled);
  } else {
    set_call_error(job_start_error(finished));
  }
  return -1;
}

// Settings a print job holds for all its pages.
bool same_job_settings(const platform::print::JobOptions& a, const platform::print::JobOptions& b) {
  return a.copies == b.copies && a.sides == b.sides && a.source == b.source;
}

}  // namespace

void remember_printer(platform::gdi::DeviceContext* dc, const std::string& printer,
                      const platform::print::JobOptions& options) {
  std::lock_guard<std::mutex> guard(contexts().lock);
  PrinterContext& context = contexts().known[dc];
  context.printer = printer;
  context.options = options;
}

std::string printer_of(const platform::gdi::DeviceContext& dc) {
  std::lock_guard<std::mutex> guard(contexts().lock);
  auto found = contexts().known.find(&dc);
  return found == contexts().known.end() ? std::string() : found->second.printer;
}

void forget_context(platform::gdi::DeviceContext* dc) {
  std::shared_ptr<Document> document;
  {
    std::lock_guard<std::mutex> guard(contexts().lock);
    auto found = contexts().known.find(dc);
    if (found == contexts().known.end()) return;
    document = std::move(found->second.document);
    contexts().known.erase(found);
  }
  if (document) document->drop();
}

int32_t start_document(platform::gdi::DeviceContext& dc, const DocInfoA& info) {
  std::lock_guard<std::mutex> guard(contexts().lock);
  PrinterContext* context = printer_context(dc);
  if (context == nullptr) return 0;
  if (context->document || dc.document_ended()) {
    set_call_error(kErrorInvalidParameter);
    return 0;
  }
  auto document = std::make_shared<Document>();
  if (info.output != nullptr && info.output[0] != '\0') {
    document->file = open(info.output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (document->file < 0) {
      set_errno_error(errno);
      return 0;
    }
  } else {
    auto printer = platform::print::printer_named(context->printer);
    if (!printer) {
      set_call_error(kErrorInvalidPrinterName);
      return 0;
    }
    document->options = context->options;
    document->options.raw = info.data_type != nullptr && std::strcmp(info.data_type, kRawDataType) == 0;
    document->title = info.document_name == nullptr ? "" : info.document_name;
    if (!open_job(*printer, *document)) return 0;
  }
  document->first_page = dc.pages_ended();
  document->number = ++last_number;
  dc.start_doc([document](std::string_view bytes) { return document->write(bytes); });
  context->document = document;
  return document->number;
}

int32_t end_document_page(platform::gdi::DeviceContext& dc) {
  std::shared_ptr<Document> document;
  AbortProc abort = nullptr;
  {
    std::lock_guard<std::mutex> guard(contexts().lock);
    auto found = contexts().known.find(&dc);
    if (found != contexts().known.end()) {
      document = found->second.document;
      abort = found->second.abort;
    }
  }
  if (document && document->aborted) {
    set_call_error(kErrorPrintCancelled);
    return 0;
  }
  if (const int failure = dc.end_page_status(); failure != 0) {
    set_errno_error(failure);
    return 0;
  }
  if (document && document->job && document->job->page_ended() == platform::print::kJobCancelled) {
    set_call_error(kErrorCancelled);
    return 0;
  }
  // The caller's procedure is asked between pages, as the spooler asks it.
  if (abort != nullptr && abort(&dc, 0) == 0) {
    abort_document(dc);
    set_call_error(kErrorCancelled);
    return 0;
  }
  return 1;
}

int32_t end_document(platform::gdi::DeviceContext& dc) {
  std::shared_ptr<Document> document;
  {
    std::lock_guard<std::mutex> guard(contexts().lock);
    PrinterContext* context = printer_context(dc);
    if (context == nullptr) return 0;
    document = std::move(context->document);
  }
  if (!document) {
    set_call_error(kErrorInvalidParameter);
    return 0;
  }
  if (document->aborted) {
    set_call_error(kErrorPrintCancelled);
    return 0;
  }
  if (const int failure = dc.end_doc(); failure != 0) {
    document->drop();
    set_errno_error(failure);
    return 0;
  }
  if (document->job && finish_job(*document) != 0) return 0;
  return 1;
}

int32_t reset_job_options(platform::gdi::DeviceContext& dc, const platform::print::JobOptions& options) {
  std::shared_ptr<Document> document;
  std::string printer;
  {
    std::lock_guard<std::mutex> guard(contexts().lock);
    auto found = contexts().known.find(&dc);
    if (found == contexts().known.end()) return 0;
    const bool raw = found->second.options.raw;
    found->second.options = options;
    found->second.options.raw = raw;
    document = found->second.document;
    printer = found->second.printer;
  }
  if (!document || document->aborted || !document->job || same_job_settings(document->options, options)) return 0;
  auto target = platform::print::printer_named(printer);
  const bool raw = document->options.raw;
  if (!target) {
    set_call_error(kErrorInvalidPrinterName);
    document->drop();
    return -1;
  }
  if (dc.pages_ended() == document->first_page) {
    // No page went to the job yet: it is made again with the new settings.
    document->job->abandon();
    document->options = options;
    document->options.raw = raw;
    if (open_job(*target, *document)) return 0;
    document->drop();
    return -1;
  }
  // The pages ended so far are the job's; the next ones go to a new job of
  // the new settings, in a document of their own.
  if (const int failure = dc.end_doc(); failure != 0) {
    document->drop();
    set_errno_error(failure);
    return -1;
  }
  const int32_t finished = finish_job(*document);
  document->job.reset();
  if (finished != 0) {
    document->drop();
    return -1;
  }
  document->options = options;
  document->options.raw = raw;
  document->first_page = dc.pages_ended();
  if (!dc.restart_document()) set_call_error(kErrorInvalidParameter);
  if (dc.document_ended() || !open_job(*target, *document)) {
    document->drop();
    return -1;
  }
  dc.start_doc([document](std::string_view bytes) { return document->write(bytes); });
  return 0;
}

int32_t abort_document(platform::gdi::DeviceContext& dc) {
  std::shared_ptr<Document> document = document_of(dc);
  if (!document || document->aborted) {
    set_call_error(kErrorInvalidHandle);
    return -1;
  }
  document->drop();
  return 1;
}

bool set_abort_procedure(platform::gdi::DeviceContext& dc, AbortProc procedure) {
  std::lock_guard<std::mutex> guard(contexts().lock);
  PrinterContext* context = printer_context(dc);
  if (context == nullptr) return false;
  context->abort = procedure;
  return true;
}

int pass_through(platform::gdi::DeviceContext& dc, std::string_view bytes) {
  std::shared_ptr<Document> document = document_of(dc);
  // A document written to a file is a PDF file: printer bytes have no
  // place in it.
  if (!document || document->aborted || !document->job) return EINVAL;
  return document->job->pass_through(static_cast<uint32_t>(dc.pages_ended()), bytes);
}

}  // namespace printplatform
