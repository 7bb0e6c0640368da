#include "platform/print/print_job.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/files/folder_tree.h"
#include "platform/os/logs/event_log.h"
#include "platform/os/settings/settings.h"
#include "platform/print/destinations.h"
#include "platform/print/job_requests.h"
#include "platform/os/files/common_folders.h"

namespace platform::print {
namespace {

// The title in a file name: letters, digits, '-', '_' and '.' kept, anything
// else (a '/' above all) made '_', so that a document name never leaves the
// folder.
std::string file_name_part(std::string_view title) {
  std::string part;
  for (char c : title.substr(0, 64)) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.';
    part += plain ? c : '_';
  }
  if (part.empty() || part[0] == '.') part.insert(0, "job");
  return part;
}

int write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

// How often a busy printer is offered a job (COBPLAT_PRINT_BUSY_TRIES,
// default 150), a fifth of a second apart.
constexpr useconds_t kBusyPauseMicroseconds = 200000;
int busy_tries() {
  auto value = os::setting("PRINT_BUSY_TRIES");
  int tries = value ? std::atoi(value->c_str()) : 150;
  return tries > 0 ? tries : 1;
}

// The job's settings as job template attributes.
void add_job_options(ipp_t* request, const JobOptions& o) {
  if (o.copies > 0) ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, "copies", o.copies);
  if (!o.media.empty()) ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, o.media.c_str());
  if (o.orientation == 1 || o.orientation == 2) {
    ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_ENUM, "orientation-requested",
                  o.orientation == 2 ? IPP_ORIENT_LANDSCAPE : IPP_ORIENT_PORTRAIT);
  }
  static const char* const kSides[] = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};
  if (o.sides >= 1 && o.sides <= 3) {
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "sides", nullptr, kSides[o.sides - 1]);
  }
  if (!o.source.empty()) {
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media-source", nullptr, o.source.c_str());
  }
}

// A queue that takes raw jobs only: its document formats name
// application/vnd.cups-raw and not PDF.
bool takes_raw_jobs_only(http_t* http, cups_dest_t* dest) {
  cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
  if (info == nullptr) return false;
  bool raw = cupsCheckDestSupported(http, dest, info, "document-format", kRawFormat) &&
             !cupsCheckDestSupported(http, dest, info, "document-format", CUPS_FORMAT_PDF);
  cupsFreeDestInfo(info);
  return raw;
}

// Writes to `out` the bytes of every record of a pass-through side file,
// in order, each without its escape's 16-bit length word (the count of the
// bytes behind it, kept within the record): 0, or an errno. `*bytes`: how
// many were written.
int write_passed_through(const std::string& side_file, int out, size_t* bytes) {
  *bytes = 0;
  int in = ::open(side_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno == ENOENT ? 0 : errno;
  std::string all;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = ::read(in, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
  int error = n < 0 ? errno : 0;
  ::close(in);
  for (size_t at = 0; error == 0 && at + 8 <= all.size();) {
    uint32_t head[2];
    std::memcpy(head, all.data() + at, sizeof head);
    size_t size = std::min<size_t>(head[1], all.size() - at - 8);
    if (size >= 2) {
      uint16_t count = 0;
      std::memcpy(&count, all.data() + at + 8, 2);
      size_t sent = std::min<size_t>(count, size - 2);
      error = write_all(out, all.data() + at + 10, sent);
      *bytes += sent;
    }
    at += 8 + size;
  }
  return error;
}

// No answer at all: the printer went away (the print system's client
// reports a request it could not send or whose answer never came so).
bool unanswered(ipp_status_t answer) {
  return answer == IPP_STATUS_ERROR_INTERNAL || answer == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

// The job's own request, answered: 0, EHOSTUNREACH when no answer came, or
// kJobCancelled when the printer refused or cancelled it (a busy printer
// answers 0 and IPP_STATUS_ERROR_BUSY).
int refused(ipp_status_t answer) {
  if (unanswered(answer)) return EHOSTUNREACH;
  return answer > IPP_STATUS_OK_EVENTS_COMPLETE && answer != IPP_STATUS_ERROR_BUSY ? kJobCancelled : 0;
}

// A document the printer could not be given stays in the spool folder, and
// the event log says where, so that it can be printed again.
void report_kept_document(const std::string& printer, const std::string& title, const std::string& path) {
  const std::string text = "The printer \"" + printer + "\" could not be reached. The document \"" + title +
                           "\" is kept in \"" + path + "\" so that it can be printed again.";
  const std::string_view strings[] = {text};
  os::EventRecord event;
  event.source = "cobrt print jobs";
  event.type = os::EventType::kError;
  event.strings = strings;
  os::report_event(event);
}

}  // namespace

ipp_status_t PrintJob::post_job(PrinterLink& link, int fd, const char* format, int* result) {
  ipp_t* request = link.request(IPP_OP_PRINT_JOB, 0);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title_.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
  add_job_options(request, options_);
  ipp_t* response = nullptr;
  ipp_status_t answer = link.send_with_document(request, fd, result, &response);
  if (*result == 0) *result = refused(answer);
  if (ipp_attribute_t* id = response != nullptr ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr) {
    job_id_ = ippGetInteger(id, 0);
  }
  ippDelete(response);
  return answer;
}

int PrintJob::send_document(PrinterLink& link, int fd, const char* format) {
  ipp_t* request = link.request(IPP_OP_SEND_DOCUMENT, job_id_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
  ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
  int result = 0;
  ipp_status_t answer = link.send_with_document(request, fd, &result, nullptr);
  if (result != 0) return result;
  // A job that exists can only be refused now (it was cancelled or
  // aborted), unless no answer came at all.
  if (unanswered(answer)) return EHOSTUNREACH;
  return answer > IPP_STATUS_OK_EVENTS_COMPLETE ? kJobCancelled : 0;
}

int PrintJob::reach_printer(PrinterLink& link) {
  if (destinations_ == nullptr) {
    destinations_ = std::make_unique<Destinations>();
    load(*destinations_);
  }
  return link.reach(*destinations_, printer_.name);
}

int PrintJob::page_ended() {
  if (fd_ < 0 || !jobs_go_to_print_system()) return 0;
  PrinterLink link;
  // A printer out of reach now may answer at the end, which reports it.
  if (reach_printer(link) != 0) return 0;
  if (job_id_ == 0) {
    // A busy printer, or one refusing the job, is offered it whole at the end.
    create_job(link);
    return 0;
  }
  ipp_t* request = link.request(IPP_OP_GET_JOB_ATTRIBUTES, job_id_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
  ipp_t* response = nullptr;
  ipp_status_t answer = link.send(request, &response);
  int state = 0;
  if (ipp_attribute_t* a = response != nullptr ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM) : nullptr) {
    state = ippGetInteger(a, 0);
  }
  ippDelete(response);
  bool gone = answer == IPP_STATUS_ERROR_NOT_FOUND || state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED;
  return gone ? kJobCancelled : 0;
}

ipp_status_t PrintJob::create_job(PrinterLink& link) {
  ipp_t* request = link.request(IPP_OP_CREATE_JOB, 0);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title_.c_str());
  add_job_options(request, options_);
  ipp_t* response = nullptr;
  const ipp_status_t answer = link.send(request, &response);
  if (answer <= IPP_STATUS_OK_EVENTS_COMPLETE && response != nullptr) {
    if (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) job_id_ = ippGetInteger(id, 0);
  }
  ippDelete(response);
  return answer;
}

int PrintJob::start() {
  if (fd_ < 0 || job_id_ != 0 || !jobs_go_to_print_system()) return 0;
  PrinterLink link;
  if (int error = reach_printer(link); error != 0) return error;
  const ipp_status_t answer = create_job(link);
  if (job_id_ != 0 || answer == IPP_STATUS_ERROR_BUSY) return 0;
  // No answer at all: the printer went away between the connection and
  // the request.
  return unanswered(answer) ? EHOSTUNREACH : kJobCancelled;
}

std::string spool_folder() {
  if (auto folder = os::setting("SPOOL_FOLDER"); folder && !folder->empty()) return *folder;
  std::optional<std::string> home = os::home_or_own_folder();
  return home ? *home + "/.local/share/cobrt/spool" : std::string();
}

bool jobs_go_to_print_system() {
  auto where = os::setting("PRINT_JOBS");
  return where && strcasecmp(where->c_str(), "CUPS") == 0;
}

std::unique_ptr<PrintJob> PrintJob::open(const Printer& printer, std::string_view title, int* error,
                                         JobOptions options) {
  std::string folder = spool_folder();
  if (int failure = folder.empty() ? EACCES : os::make_private_folders(folder)) {
    *error = failure;
    return nullptr;
  }
  std::string path = folder + "/" + file_name_part(title) + "-XXXXXX.pdf";
  int fd = mkstemps(path.data(), 4);
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  std::unique_ptr<PrintJob> job(new PrintJob);
  job->printer_ = printer;
  job->title_ = std::string(title);
  job->options_ = std::move(options);
  job->path_ = path;
  job->fd_ = fd;
  *error = 0;
  return job;
}

PrintJob::~PrintJob() { abandon(); }

int PrintJob::write(std::string_view bytes) {
  if (fd_ < 0) return EBADF;
  if (auto fault = os::fault_error("print_spool_write")) return *fault;
  return write_all(fd_, bytes.data(), bytes.size());
}

int PrintJob::finish() {
  if (fd_ < 0) return EBADF;
  int error = fsync(fd_) == 0 ? 0 : errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  // A job made at a page end takes its document whatever the setting says
  // now, and is not left held at the printer when it cannot.
  if (error == 0 && (job_id_ != 0 || jobs_go_to_print_system())) {
    error = send_to_print_system();
    if (error == 0) unlink(path_.c_str());
    if (error == EHOSTUNREACH) report_kept_document(printer_.name, title_, path_);
  }
  if (error != 0) cancel_held_job();
  return error;
}

int PrintJob::pass_through(uint32_t page, std::string_view input) {
  if (fd_ < 0) return EBADF;
  int fd = ::open(pass_through_path().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  uint32_t head[2] = {page, static_cast<uint32_t>(input.size())};
  std::string record(reinterpret_cast<const char*>(head), sizeof head);
  record.append(input);
  int error = write_all(fd, record.data(), record.size());
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

void PrintJob::abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  unlink(path_.c_str());
  unlink(pass_through_path().c_str());
  cancel_held_job();
  job_id_ = 0;
}

void PrintJob::cancel_held_job() {
  if (job_id_ == 0) return;
  PrinterLink link;
  if (reach_printer(link) == 0) link.send(link.request(IPP_OP_CANCEL_JOB, job_id_), nullptr);
}

int PrintJob::raw_job(int* fd) {
  std::string raw = path_ + ".raw";
  int out = ::open(raw.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return errno;
  // Unlinked at once: the open descriptor keeps the bytes until the job is sent.
  unlink(raw.c_str());
  size_t bytes = 0;
  int error = write_passed_through(pass_through_path(), out, &bytes);
  if (error != 0 || bytes == 0 || lseek(out, 0, SEEK_SET) != 0) {
    if (error == 0 && bytes != 0) error = errno;
    ::close(out);
    return error;
  }
  ::close(*fd);
  *fd = out;
  return 0;
}

int PrintJob::send_to_print_system() {
  PrinterLink link;
  if (int error = reach_printer(link); error != 0) return error;
  int result = 0;
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  const char* format = CUPS_FORMAT_PDF;
  if (fd >= 0 && (options_.raw || takes_raw_jobs_only(link.http(), link.destination()))) {
    // A raw queue prints what it is sent as it stands: the printer commands
    // the program passed through are the job. A document without any goes
    // as it is, so that nothing printed is lost.
    format = kRawFormat;
    result = raw_job(&fd);
  }
  if (fd < 0 && result == 0) {
    result = errno;
  } else if (result == 0 && job_id_ != 0) {
    // The job made at the first page end takes its document.
    result = send_document(link, fd, format);
  } else if (result == 0) {
    // A printer that takes one job at a time answers "busy" while it prints
    // the last one: the job is offered again, as the print system's own
    // backends do, for as long as the setting allows.
    for (int tries = busy_tries();; --tries) {
      ipp_status_t status = post_job(link, fd, format, &result);
      if (status != IPP_STATUS_ERROR_BUSY || result != 0) break;
      if (tries <= 1) {
        result = kJobCancelled;
        break;
      }
      usleep(kBusyPauseMicroseconds);
      if (lseek(fd, 0, SEEK_SET) != 0) {
        result = errno;
        break;
      }
    }
  }
  if (fd >= 0) ::close(fd);
  return result;
}

}  // namespace platform::print
