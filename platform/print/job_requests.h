// The IPP requests of a print job at its printer: the printer reached at its
// URI, requests with and without the document's bytes. Internal to
// platform_print.
#pragma once

#include <cups/cups.h>

#include <string_view>

#include "platform/print/destinations.h"

namespace platform::print {

// A connection to one printer: its own URI (a destination of the
// COBPLAT_PRINTERS file) or the scheduler's queue.
class PrinterLink {
 public:
  PrinterLink() = default;
  PrinterLink(const PrinterLink&) = delete;
  PrinterLink& operator=(const PrinterLink&) = delete;
  ~PrinterLink();
  // Reaches the destination of that name among `all`: 0 or an errno
  // (ENODEV: no such destination; EHOSTUNREACH: it does not answer).
  int reach(const Destinations& all, std::string_view name);

  // A request of the operation to this printer, by the current user; about
  // the job `job_id` when it is not 0.
  ipp_t* request(ipp_op_t operation, int job_id) const;
  // Sends the request (which it frees) and answers the printer's status;
  // `*response` takes the response (ippDelete'd by the caller) when not null.
  ipp_status_t send(ipp_t* request, ipp_t** response);
  // The same with a document read from `fd` after the request; `*read_error`
  // the errno of a failed read.
  ipp_status_t send_with_document(ipp_t* request, int fd, int* read_error, ipp_t** response);

  http_t* http() const { return http_; }
  cups_dest_t* destination() const { return dest_; }

 private:
  cups_dest_t* dest_ = nullptr;
  http_t* http_ = nullptr;
  bool direct_ = false;
  char uri_[1024] = {};
  char resource_[1024] = {};
};

}  // namespace platform::print
