/*
 * Turns CUPS destinations into plain Printer values and asks single printers for their page
 * defaults and capabilities. The listing functions load the destinations, from the configured
 * source or from a named server, and pass each one without an instance through one conversion. The
 * two query functions first let a local printer answer for itself; otherwise they run a callback
 * on the destination's information over a connection. The results hold their own strings, so they
 * stay valid after the CUPS data they were read from is released. An unreachable server or printer
 * is reported as one and the same error code.
 */
#include "platform/print/printers.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/os/settings/settings.h"
#include "platform/print/destinations.h"
#include "platform/os/errors/system_error.h"

namespace platform::print {
namespace {

// Printer errors as the callers know them.
constexpr uint32_t kErrorPrinterUnreachable = 1722;
constexpr int kServerTimeoutMs = 5000;

// An empty make and model counts like a missing one and gives "CUPS". The texts are copied into
// the Printer, so the destination may go away afterwards.
Printer describe(const cups_dest_t& dest) {
  Printer printer;
  printer.name = dest.name;
  const char* model = cupsGetOption("printer-make-and-model", dest.num_options, dest.options);
  printer.driver = model != nullptr && *model ? model : "CUPS";
  const char* port = cupsGetOption("port", dest.num_options, dest.options);
  // The option "port" wins over the device URI; a destination with neither gets an empty port.
  if (port == nullptr) port = cupsGetOption("device-uri", dest.num_options, dest.options);
  printer.port = port != nullptr ? port : "";
  printer.is_default = dest.is_default != 0;
  if (const char* fonts = cupsGetOption("raster-fonts", dest.num_options, dest.options)) {
    printer.raster_fonts = parse_raster_fonts(fonts);
  }
  return printer;
}

// Answers the position of the value in the list, counted from 1 to match the numbering in
// PageDefaults: "two-sided-short-edge" is the third of the sides and gives 3. A null or unlisted
// value gives `otherwise`.
int32_t keyword_index(const char* value, std::initializer_list<const char*> words, int32_t otherwise) {
  if (value == nullptr) return otherwise;
  int32_t index = 1;
  for (const char* word : words) {
    if (std::strcmp(value, word) == 0) return index;
    ++index;
  }
  return otherwise;
}

// Writes only the fields the printer has a default for; the others keep what the caller had in
// `out`. read_page_defaults relies on this when it looks for a size and resolution still at 0.
void read_defaults(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, PageDefaults& out) {
  cups_size_t size{};
  if (cupsGetDestMediaDefault(http, dest, info, 0, &size)) {
    out.media = size.media;
    out.width = size.width;
    out.length = size.length;
    out.left = size.left;
    out.top = size.top;
    out.right = size.right;
    out.bottom = size.bottom;
  }
  if (ipp_attribute_t* a = cupsFindDestDefault(http, dest, info, "printer-resolution")) {
    ipp_res_t units;
    int y = 0;
    int x = ippGetResolution(a, 0, &y, &units);
    // Multiplying before dividing keeps the precision in whole numbers, and the remainder is
    // dropped: 118 dots per centimetre become 118 * 254 / 100 = 299 dots per inch.
    if (units == IPP_RES_PER_CM) {  // to dots per inch
      x = x * 254 / 100;
      y = y * 254 / 100;
    }
    out.dpi_x = x;
    out.dpi_y = y;
  }
  if (ipp_attribute_t* a = cupsFindDestDefault(http, dest, info, "copies")) out.copies = ippGetInteger(a, 0);
  if (ipp_attribute_t* a = cupsFindDestDefault(http, dest, info, "orientation-requested")) {
    out.orientation = ippGetInteger(a, 0) == IPP_ORIENT_LANDSCAPE ? 2 : 1;
  }
  if (ipp_attribute_t* a = cupsFindDestDefault(http, dest, info, "sides")) {
    out.sides = keyword_index(ippGetString(a, 0, nullptr),
                              {"one-sided", "two-sided-long-edge", "two-sided-short-edge"}, 1);
  }
  if (ipp_attribute_t* a = cupsFindDestDefault(http, dest, info, "print-color-mode")) {
    out.color = keyword_index(ippGetString(a, 0, nullptr), {"monochrome", "color"}, 1);
  }
  if (ipp_attribute_t* a = cupsFindDestDefault(http, dest, info, "media-source")) {
    const char* source = ippGetString(a, 0, nullptr);
    out.source = source != nullptr ? source : "";
  }
}

}  // namespace

// Each pass cuts one entry off the front, so a damaged entry costs only its own face: "A:10;B:x"
// still gives A with height 10.
std::vector<RasterFontFace> parse_raster_fonts(std::string_view value) {
  std::vector<RasterFontFace> faces;
  while (!value.empty()) {
    size_t end = value.find(';');
    std::string_view entry = value.substr(0, end);
    // The last entry has no ';' after it. Without this case npos + 1 would wrap to 0 and the same
    // text would be parsed again without end.
    value = end == std::string_view::npos ? std::string_view() : value.substr(end + 1);
    size_t colon = entry.find(':');
    if (colon == 0 || colon == std::string_view::npos) continue;
    RasterFontFace face{std::string(entry.substr(0, colon)), {}};
    // strtol needs a terminating NUL, which a view into the middle of the value does not have.
    std::string heights(entry.substr(colon + 1));
    bool sound = true;
    for (const char* p = heights.c_str(); *p != '\0' && sound;) {
      char* next = nullptr;
      errno = 0;
      long height = std::strtol(p, &next, 10);
      // Refuses an empty field, a number out of range, a height outside 1 to 32767 and anything
      // but a comma or the end after the digits. "10,,20" fails at its second field, where strtol
      // consumes nothing. A single trailing comma passes, because the loop ends at the NUL behind
      // it.
      sound = next != p && errno == 0 && height > 0 && height < 32768 && (*next == ',' || *next == '\0');
      if (sound) face.heights.push_back(static_cast<int32_t>(height));
      p = *next == ',' ? next + 1 : next;
    }
    if (sound && !face.heights.empty()) faces.push_back(std::move(face));
  }
  return faces;
}

std::vector<Printer> printers() {
  Destinations all;
  load(all);
  std::vector<Printer> list;
  for (int i = 0; i < all.count; ++i) {
    // An instance is a second set of options for the same queue, so listing it would show the
    // printer twice.
    if (all.dests[i].instance == nullptr) list.push_back(describe(all.dests[i]));
  }
  return list;
}

std::optional<std::vector<Printer>> printers_on_server(std::string_view host) {
  std::string name(host);
  int port = ippPort();
  // Splits off a port only when there is exactly one colon: "server:8631" becomes "server" and
  // 8631, while an IPv6 address such as "::1" stays whole. The port has to be read before the
  // erase cuts it off.
  if (const size_t colon = name.rfind(':'); colon != std::string::npos && name.find(':') == colon) {
    port = std::atoi(name.c_str() + colon + 1);
    name.erase(colon);
  }
  http_t* http = httpConnect2(name.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                              kServerTimeoutMs, nullptr);
  if (http == nullptr) {
    os::set_last_error(kErrorPrinterUnreachable);
    return std::nullopt;
  }
  Destinations all;
  all.count = cupsGetDests2(http, &all.dests);
  // A count of 0 can mean a server without printers or a failed request. The status of the last
  // request tells them apart: values up to IPP_STATUS_OK_CONFLICTING are successes, and an empty
  // list is then a valid answer.
  const bool answered = all.count > 0 || cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
  httpClose(http);
  if (!answered) {
    os::set_last_error(kErrorPrinterUnreachable);
    return std::nullopt;
  }
  std::vector<Printer> list;
  for (int i = 0; i < all.count; ++i) {
    if (all.dests[i].instance == nullptr) list.push_back(describe(all.dests[i]));
  }
  return list;
}

std::optional<Printer> default_printer() {
  for (Printer& printer : printers()) {
    // Moving out of the list is fine because the list is a temporary of this loop and nobody else
    // sees it. The first printer marked as default wins.
    if (printer.is_default) return std::move(printer);
  }
  return std::nullopt;
}

std::optional<Printer> printer_named(std::string_view name) {
  Destinations all;
  load(all);
  // The found destination belongs to `all`, so it is converted before `all` goes out of scope.
  if (const cups_dest_t* dest = find(all, name)) return describe(*dest);
  return std::nullopt;
}

namespace {

// Runs `read` on the printer's destination information: 0, or the system
// error code (also left as the last error) when the printer is not known or
// does not answer, or `read` answers false.
template <typename Read>
uint32_t with_destination_info(const Printer& printer, Read read) {
  // The information is freed before the callback's answer is passed on, so `read` must copy what
  // it needs and keep no pointer into it.
  return with_connection(printer.name, [&](http_t* http, cups_dest_t* dest, bool) -> uint32_t {
    cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
    if (info == nullptr) return kErrorPrinterUnreachable;
    const bool answered = read(http, dest, info);
    cupsFreeDestInfo(info);
    return answered ? 0 : kErrorPrinterUnreachable;
  });
}

// The name stays as the printer lists it, while the keyword is looked up by the dimensions. A size
// the PWG table does not know keeps the listed name as its keyword.
void copy_size(const cups_size_t& from, MediaSize& to) {
  to.name = from.media;
  pwg_media_t* pwg = pwgMediaForSize(from.width, from.length);
  to.keyword = pwg != nullptr ? pwg->pwg : from.media;
  to.width = from.width;
  to.length = from.length;
  to.left = from.left;
  to.top = from.top;
  to.right = from.right;
  to.bottom = from.bottom;
}

// The sources and the settings the printer takes, from its "-supported"
// attributes (asked on the connection the information came from, as the
// sides are).
void read_features(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, PrinterCapabilities& out) {
  auto supported = [&](cups_dest_t* d, cups_dinfo_t* i, const char* option) {
    return cupsFindDestSupported(http, d, i, option);
  };
  // The caller may pass a structure that was filled before, and the sources are appended.
  out.sources.clear();
  if (ipp_attribute_t* a = supported(dest, info, "media-source")) {
    for (int i = 0; i < ippGetCount(a); ++i) {
      if (const char* source = ippGetString(a, i, nullptr)) out.sources.emplace_back(source);
    }
  }
  out.orientation = supported(dest, info, "orientation-requested") != nullptr;
  if (ipp_attribute_t* a = supported(dest, info, "copies")) {
    // The bound starts at 1, so a value that is neither a range nor an integer counts as a single
    // copy. A range of 1 to 99 sets `upper` to 99 and the printer takes copies.
    int upper = 1;
    if (ippGetValueTag(a) == IPP_TAG_RANGE) ippGetRange(a, 0, &upper);
    else if (ippGetValueTag(a) == IPP_TAG_INTEGER) upper = ippGetInteger(a, 0);
    out.copies = upper > 1;
  }
  out.scaling = supported(dest, info, "print-scaling") != nullptr;
  out.custom_size = false;
  if (ipp_attribute_t* a = supported(dest, info, "media")) {
    for (int i = 0; i < ippGetCount(a); ++i) {
      const char* name = ippGetString(a, i, nullptr);
      // Eight characters are enough to match both "custom_min_" and "custom_max_" names.
      if (name != nullptr && std::strncmp(name, "custom_m", 8) == 0) out.custom_size = true;
    }
  }
  out.resolution = supported(dest, info, "printer-resolution") != nullptr;
  out.color = false;
  if (ipp_attribute_t* a = supported(dest, info, "print-color-mode")) {
    for (int i = 0; i < ippGetCount(a); ++i) {
      const char* mode = ippGetString(a, i, nullptr);
      if (mode != nullptr && std::strcmp(mode, "color") == 0) out.color = true;
    }
  }
}

}  // namespace

namespace {

constexpr int32_t kLocalDpi = 600;

MediaSize local_paper() {
  MediaSize a4;
  standard_media_size("iso_a4_210x297mm", a4);
  return a4;
}

}  // namespace

// A local printer sets only paper and resolution; margins, copies, sides and the rest stay as the
// caller passed them.
uint32_t read_page_defaults(const Printer& printer, PageDefaults& defaults) {
  if (local_printer(printer.name)) {
    const MediaSize a4 = local_paper();
    defaults.media = a4.keyword;
    defaults.width = a4.width;
    defaults.length = a4.length;
    defaults.dpi_x = defaults.dpi_y = kLocalDpi;
    return 0;
  }
  return with_destination_info(printer, [&](http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
    read_defaults(http, dest, info, defaults);
    // A printer that names no page or resolution cannot be drawn on.
    return defaults.width > 0 && defaults.length > 0 && defaults.dpi_x > 0 && defaults.dpi_y > 0;
  });
}

uint32_t read_capabilities(const Printer& printer, PrinterCapabilities& capabilities) {
  if (local_printer(printer.name)) {
    capabilities = PrinterCapabilities{};
    capabilities.media.push_back(local_paper());
    capabilities.orientation = capabilities.copies = capabilities.resolution = true;
    return 0;
  }
  // The callback answers true even when no paper was listed, so an error here means the connection
  // or the destination information failed, not that a list is empty.
  return with_destination_info(printer, [&](http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
    capabilities.media.clear();
    int count = cupsGetDestMediaCount(http, dest, info, 0);
    for (int i = 0; i < count; ++i) {
      cups_size_t size{};
      // A size that cannot be fetched is skipped, so the list can be shorter than `count`.
      if (!cupsGetDestMediaByIndex(http, dest, info, i, 0, &size)) continue;
      MediaSize entry;
      copy_size(size, entry);
      capabilities.media.push_back(std::move(entry));
    }
    capabilities.two_sided = cupsCheckDestSupported(http, dest, info, "sides", "two-sided-long-edge") ||
                             cupsCheckDestSupported(http, dest, info, "sides", "two-sided-short-edge");
    read_features(http, dest, info, capabilities);
    return true;
  });
}

// The copy supplies the NUL the CUPS function needs. On false `size` is untouched; on success it
// is reset first, which clears margins left from an earlier use.
bool standard_media_size(std::string_view name, MediaSize& size) {
  std::string terminated(name);
  pwg_media_t* media = pwgMediaForPWG(terminated.c_str());
  if (media == nullptr) return false;
  size = MediaSize{};
  size.name = size.keyword = media->pwg;
  size.width = media->width;
  size.length = media->length;
  return true;
}

}  // namespace platform::print
