// A printer's status through one Get-Printer-Attributes request to the
// printer (a destination of the COBPLAT_PRINTERS file) or to its queue.
#include <cups/cups.h>

#include <cstring>

#include "platform/print/destinations.h"
#include "platform/print/printers.h"

namespace platform::print {
namespace {

// The same number with_connection gives for a failed connection, so callers see one code whether
// the printer is silent, has no URI or refuses the request.
constexpr uint32_t kErrorPrinterUnreachable = 1722;

// read_attributes looks up these same names; a new one has to be added in both places.
const char* const kRequested[] = {"printer-info",           "printer-location",           "printer-state",
                                  "printer-state-reasons",  "queued-job-count",           "document-format-supported",
                                  "printer-resolution-supported", "copies-supported", "orientation-requested-supported"};

// IPP_TAG_ZERO matches a value of whatever type. The text is copied into the string, so it
// outlives the response; a missing attribute gives an empty string.
std::string text_of(ipp_t* response, const char* name) {
  ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
  const char* text = a == nullptr ? nullptr : ippGetString(a, 0, nullptr);
  return text == nullptr ? "" : text;
}

// An attribute that is missing or has another type leaves its field as read_status reset it. The
// lists are appended to, so they must start empty.
void read_attributes(ipp_t* response, PrinterStatus& status) {
  status.info = text_of(response, "printer-info");
  status.location = text_of(response, "printer-location");
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) status.state = ippGetInteger(a, 0);
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(a); ++i) {
      const char* reason = ippGetString(a, i, nullptr);
      // "none" is the IPP keyword for having nothing to report; dropping it lets an empty list
      // mean just that.
      if (reason != nullptr && std::strcmp(reason, "none") != 0) status.reasons.emplace_back(reason);
    }
  }
  if (ipp_attribute_t* a = ippFindAttribute(response, "queued-job-count", IPP_TAG_INTEGER))
    status.queued_jobs = ippGetInteger(a, 0);
  if (ipp_attribute_t* a = ippFindAttribute(response, "document-format-supported", IPP_TAG_MIMETYPE)) {
    for (int i = 0; i < ippGetCount(a); ++i)
      if (const char* format = ippGetString(a, i, nullptr)) status.document_formats.emplace_back(format);
  }
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-resolution-supported", IPP_TAG_RESOLUTION)) {
    for (int i = 0; i < ippGetCount(a); ++i) {
      int y = 0;
      ipp_res_t units = IPP_RES_PER_INCH;
      int x = ippGetResolution(a, i, &y, &units);
      if (units == IPP_RES_PER_CM) {
        // Dots per centimetre become dots per inch, rounded to the nearest: 118 gives 299.72, plus
        // 0.5 is 300.22, stored as 300.
        x = static_cast<int>(x * 2.54 + 0.5);
        y = static_cast<int>(y * 2.54 + 0.5);
      }
      status.resolutions.emplace_back(x, y);
    }
  }
  if (ipp_attribute_t* a = ippFindAttribute(response, "copies-supported", IPP_TAG_RANGE)) {
    // Only the upper end of the first range is kept: 1-99 gives 99.
    int upper = 1;
    ippGetRange(a, 0, &upper);
    status.most_copies = upper;
  }
  if (ipp_attribute_t* a = ippFindAttribute(response, "orientation-requested-supported", IPP_TAG_ENUM)) {
    for (int i = 0; i < ippGetCount(a); ++i)
      if (ippGetInteger(a, i) == IPP_ORIENT_LANDSCAPE) status.landscape = true;
  }
}

// The URI the printer answers at: its own for a fixture destination, its
// queue's for the scheduler's.
const char* printer_uri(const cups_dest_t& dest, bool direct) {
  const char* uri = cupsGetOption(direct ? "device-uri" : "printer-uri-supported", dest.num_options, dest.options);
  // An empty option counts as a missing one, so callers need test only for null.
  return uri != nullptr && *uri != '\0' ? uri : nullptr;
}

}  // namespace

// Fills `status` from fixed values for a local printer, otherwise from the printer's reply. The
// reset comes first, so a failed call leaves defaults and not an earlier printer's values.
uint32_t read_status(const Printer& printer, PrinterStatus& status) {
  status = PrinterStatus{};
  if (local_printer(printer.name)) {
    status.document_formats = {"application/pdf"};
    status.resolutions = {{600, 600}};
    status.most_copies = 99;
    status.landscape = true;
    return 0;
  }
  // with_connection opens and closes the connection around this lambda and records a nonzero
  // result as the last error.
  return with_connection(printer.name, [&](http_t* http, cups_dest_t* dest, bool direct) -> uint32_t {
    const char* uri = printer_uri(*dest, direct);
    if (uri == nullptr) return kErrorPrinterUnreachable;
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    // Only `resource` is used afterwards; the other buffers are there because the call splits the
    // whole URI.
    httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port,
                    resource, sizeof resource);
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(sizeof kRequested / sizeof kRequested[0]), nullptr, kRequested);
    // Frees the request. A direct printer is asked at its URI's own path, the scheduler at "/",
    // where the printer-uri attribute tells it which queue is meant.
    ipp_t* response = cupsDoRequest(http, request, direct ? resource : "/");
    // Success covers the plain OK status and the ones for ignored or conflicting attributes, as
    // the reply still carries usable values.
    const bool answered = response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    if (answered) read_attributes(response, status);
    // Comes after read_attributes, which has copied what it needs; a null response is accepted
    // here.
    ippDelete(response);
    return answered ? 0 : kErrorPrinterUnreachable;
  });
}

}  // namespace platform::print
