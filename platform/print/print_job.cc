#include "platform/print/print_job.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/os/settings.h"
#include "platform/print/destinations.h"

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

bool make_folders(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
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

}  // namespace

std::string spool_folder() {
  if (auto folder = os::setting("SPOOL_FOLDER"); folder && !folder->empty()) return *folder;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && *home ? home : "/tmp") + "/.local/share/cobrt/spool";
}

bool jobs_go_to_print_system() {
  auto where = os::setting("PRINT_JOBS");
  return where && strcasecmp(where->c_str(), "CUPS") == 0;
}

std::unique_ptr<PrintJob> PrintJob::open(const Printer& printer, std::string_view title, int* error) {
  std::string folder = spool_folder();
  if (!make_folders(folder)) {
    *error = errno;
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
  if (error == 0 && jobs_go_to_print_system()) {
    error = send_to_print_system();
    if (error == 0) unlink(path_.c_str());
  }
  return error;
}

void PrintJob::abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  unlink(path_.c_str());
}

int PrintJob::send_to_print_system() {
  Destinations all;
  load(all);
  cups_dest_t* dest = const_cast<cups_dest_t*>(find(all, printer_.name));
  if (dest == nullptr) return ENODEV;
  bool direct = false;
  http_t* http = connect_destination(dest, &direct);
  if (direct && http == nullptr) return EHOSTUNREACH;
  int result = 0;
  cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (info == nullptr || fd < 0) {
    result = info == nullptr ? EHOSTUNREACH : errno;
  } else if (cupsCreateDestJob(http, dest, info, &job_id_, title_.c_str(), 0, nullptr) != IPP_STATUS_OK) {
    result = kJobCancelled;
  } else if (cupsStartDestDocument(http, dest, info, job_id_, title_.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1) !=
             HTTP_STATUS_CONTINUE) {
    result = kJobCancelled;
  } else {
    char buffer[65536];
    ssize_t n = 0;
    while (result == 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
      if (cupsWriteRequestData(http, buffer, static_cast<size_t>(n)) != HTTP_STATUS_CONTINUE) result = kJobCancelled;
    }
    if (n < 0 && result == 0) result = errno;
    // The document is finished in every case, so that the connection is free.
    ipp_status_t finished = cupsFinishDestDocument(http, dest, info);
    if (result == 0 && finished > IPP_STATUS_OK_EVENTS_COMPLETE) result = kJobCancelled;
  }
  if (fd >= 0) ::close(fd);
  if (info != nullptr) cupsFreeDestInfo(info);
  if (direct) httpClose(http);
  return result;
}

}  // namespace platform::print
