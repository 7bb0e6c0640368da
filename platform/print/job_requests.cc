/*
 * Finds a printer, builds IPP requests for it and sends them with or without a document behind
 * them. A successful reach() must come first, since it fills the connection, URI and resource path
 * that request() and both send calls use. Both send calls free the request they are given.
 */
#include "platform/print/job_requests.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform::print {
namespace {

ipp_status_t answer_of(ipp_t* reply, ipp_t** response) {
  // The status is CUPS's last error, so it is read before another CUPS call can replace it.
  ipp_status_t status = cupsLastError();
  if (response != nullptr) {
    *response = reply;
  } else {
    ippDelete(reply);
  }
  return status;
}

}  // namespace

PrinterLink::~PrinterLink() {
  // A scheduler connection is CUPS_HTTP_DEFAULT, shared and not ours to close.
  if (direct_ && http_ != nullptr) httpClose(http_);
}

int PrinterLink::reach(const Destinations& all, std::string_view name) {
  // Points into `all`, which must therefore outlive this link.
  dest_ = const_cast<cups_dest_t*>(find(all, name));
  if (dest_ == nullptr) return ENODEV;
  http_ = connect_destination(dest_, &direct_);
  // Null alone is no failure: CUPS_HTTP_DEFAULT is itself a null pointer.
  if (direct_ && http_ == nullptr) return EHOSTUNREACH;
  if (direct_) {
    const char* device = cupsGetOption("device-uri", dest_->num_options, dest_->options);
    char scheme[32], user[256], host[256];
    int port = 0;
    std::snprintf(uri_, sizeof uri_, "%s", device != nullptr ? device : "");
    httpSeparateURI(HTTP_URI_CODING_ALL, uri_, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port,
                    resource_, sizeof resource_);
  } else {
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri_, sizeof uri_, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     dest_->name);
    std::snprintf(resource_, sizeof resource_, "/printers/%s", dest_->name);
  }
  return 0;
}

ipp_t* PrinterLink::request(ipp_op_t operation, int job_id) const {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_);
  if (job_id != 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

ipp_status_t PrinterLink::send(ipp_t* request, ipp_t** response) {
  return answer_of(cupsDoRequest(http_, request, resource_), response);
}

ipp_status_t PrinterLink::send_with_document(ipp_t* request, int fd, int* read_error, ipp_t** response) {
  // The variable length sends the body in chunks, so the document's size need not be known.
  http_status_t status = cupsSendRequest(http_, request, resource_, CUPS_LENGTH_VARIABLE);
  char buffer[65536];
  ssize_t n = 0;
  while (status == HTTP_STATUS_CONTINUE && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
    status = cupsWriteRequestData(http_, buffer, static_cast<size_t>(n));
  }
  if (n < 0) *read_error = errno;
  // The last buffered bytes go out before the answer is read.
  if (status == HTTP_STATUS_CONTINUE) httpFlushWrite(http_);
  ipp_status_t answer = answer_of(cupsGetResponse(http_, resource_), response);
  // cupsSendRequest leaves the request to its caller, whereas cupsDoRequest in send() frees it.
  ippDelete(request);
  return answer;
}

}  // namespace platform::print
