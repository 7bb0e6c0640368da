// The stand-in's drawing of a library session into a PDF document with
// cairo, and the document's print through CUPS.
#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "outside/lwprintlib/lw_render.h"
#include "platform/print/destinations.h"

namespace lwprintlib {
namespace {

// Collects the drawing calls of each session into a PDF in a temporary file, then prints or copies
// it when the session ends. The documents map ties a handle to its Document from
// lwprintrender_started to lwprintrender_ended, and documents_mutex is held around every use of
// it. Calls for a handle without a drawable document do nothing.
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;
constexpr int32_t kPrintFailed = 9001;   // the number mgeterr reports for a print that failed

// A copy shares the cairo pointers and nothing frees them on destruction, so only one copy may
// destroy them.
struct Document {
  std::string path;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  LpLine lp;
  double size = 12;
};

std::mutex documents_mutex;
std::map<uint32_t, Document> documents;

// The caller must hold documents_mutex for as long as it uses the pointer. A null cr marks a
// session whose temporary file could not be created.
Document* document_of(uint32_t handle) {
  auto found = documents.find(handle);
  return found == documents.end() || found->second.cr == nullptr ? nullptr : &found->second;
}

// Shift JIS bytes as UTF-8 (bytes it cannot take are dropped).
std::string utf8(const uint8_t* bytes, uint32_t length) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(reinterpret_cast<const char*>(bytes), length);
  // Leaves room for growth: a one-byte half-width katakana becomes three bytes in UTF-8.
  std::string out(4 * length + 4, '\0');
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  size_t in_left = length;
  char* at = out.data();
  size_t out_left = out.size();
  // iconv stops at a bad or cut-off sequence with in and in_left already moved up to it, so
  // skipping one byte lets the loop go on from there.
  while (in_left > 0 && iconv(cd, &in, &in_left, &at, &out_left) == static_cast<size_t>(-1)) {
    if (errno != EILSEQ && errno != EINVAL) break;
    ++in;
    --in_left;
  }
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

// 1/1440 inch in points.
double points(int32_t value) { return value / 20.0; }

// Sends the document to the destination of the lp line through CUPS.
int32_t print_document(const Document& d) {
  platform::print::Destinations all;
  platform::print::load(all);
  cups_dest_t* dest = nullptr;
  if (!d.lp.destination.empty()) {
    dest = const_cast<cups_dest_t*>(platform::print::find(all, d.lp.destination));
  } else {
    // Without a -d value the first destination marked as default is taken.
    for (int i = 0; i < all.count && dest == nullptr; ++i)
      if (all.dests[i].is_default) dest = &all.dests[i];
  }
  if (dest == nullptr) return kPrintFailed;
  bool direct = false;
  http_t* http = platform::print::connect_destination(dest, &direct);
  // A null connection is a failure only for a direct destination; otherwise CUPS takes null as its
  // default server.
  if (direct && http == nullptr) return kPrintFailed;
  cups_option_t* options = nullptr;
  int count = 0;
  // Zero copies, also the result of a missing or non-numeric -n, sends no copies option.
  if (d.lp.copies > 0) count = cupsAddOption("copies", std::to_string(d.lp.copies).c_str(), count, &options);
  if (d.lp.no_banner) count = cupsAddOption("job-sheets", "none", count, &options);
  for (const std::string& option : d.lp.options) {
    // Splits at the first equals sign, so media=A4 becomes media and A4; an option without one is
    // not sent.
    const size_t equals = option.find('=');
    if (equals != std::string::npos)
      count = cupsAddOption(option.substr(0, equals).c_str(), option.substr(equals + 1).c_str(), count, &options);
  }
  cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
  int job = 0;
  const std::string title = d.lp.title.empty() ? "lwprintlib" : d.lp.title;
  int32_t result = kPrintFailed;
  if (info != nullptr && cupsCreateDestJob(http, dest, info, &job, title.c_str(), count, options) == IPP_STATUS_OK &&
      cupsStartDestDocument(http, dest, info, job, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1) ==
          HTTP_STATUS_CONTINUE) {
    std::ifstream file(d.path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string all_bytes = bytes.str();
    const bool written = cupsWriteRequestData(http, all_bytes.data(), all_bytes.size()) == HTTP_STATUS_CONTINUE;
    // The finish call stands first so that the request is ended even after a failed write.
    if (cupsFinishDestDocument(http, dest, info) == IPP_STATUS_OK && written) result = 0;
  }
  cupsFreeDestInfo(info);
  cupsFreeOptions(count, options);
  if (direct) httpClose(http);
  return result;
}

}  // namespace
}  // namespace lwprintlib

using namespace lwprintlib;

#define LWPRINTRENDER_API extern "C" __attribute__((visibility("default")))

LWPRINTRENDER_API void lwprintrender_started(uint32_t handle, const char* lp_line) {
  if (!drawing_asked()) return;
  std::lock_guard hold(documents_mutex);
  Document& d = documents[handle];
  char path[] = "/tmp/lwprintlib-XXXXXX";
  const int fd = mkstemp(path);
  // The entry stays in the map with a null cr, so later calls skip it and lwprintrender_ended
  // erases it.
  if (fd < 0) return;
  ::close(fd);
  d.path = path;
  d.lp = parse_lp_line(lp_line != nullptr ? lp_line : "");
  d.surface = cairo_pdf_surface_create(d.path.c_str(), kA4Width, kA4Height);
  d.cr = cairo_create(d.surface);
}

// A size of 240 gives 12 points; zero or less keeps the size set before.
LWPRINTRENDER_API void lwprintrender_size(uint32_t handle, int size_1440) {
  std::lock_guard hold(documents_mutex);
  if (Document* d = document_of(handle); d != nullptr && size_1440 > 0) d->size = points(size_1440);
}

LWPRINTRENDER_API void lwprintrender_text(uint32_t handle, int32_t x, int32_t y, const uint8_t* bytes, uint32_t length) {
  std::lock_guard hold(documents_mutex);
  Document* d = document_of(handle);
  if (d == nullptr) return;
  cairo_select_font_face(d->cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(d->cr, d->size);
  cairo_move_to(d->cr, points(x), points(y));
  cairo_show_text(d->cr, utf8(bytes, length).c_str());
}

// xy holds count pairs, so a count of 3 reads xy[0] to xy[5]. A single point makes no line.
LWPRINTRENDER_API void lwprintrender_lines(uint32_t handle, const int32_t* xy, int count) {
  std::lock_guard hold(documents_mutex);
  Document* d = document_of(handle);
  if (d == nullptr || count < 2) return;
  cairo_move_to(d->cr, points(xy[0]), points(xy[1]));
  for (int i = 1; i < count; ++i) cairo_line_to(d->cr, points(xy[2 * i]), points(xy[2 * i + 1]));
  cairo_set_line_width(d->cr, 0.5);
  cairo_stroke(d->cr);
}

LWPRINTRENDER_API void lwprintrender_page(uint32_t handle) {
  std::lock_guard hold(documents_mutex);
  if (Document* d = document_of(handle)) cairo_show_page(d->cr);
}

LWPRINTRENDER_API int32_t lwprintrender_ended(uint32_t handle, int cancelled) {
  std::lock_guard hold(documents_mutex);
  auto found = documents.find(handle);
  if (found == documents.end()) return 0;
  // Copied before the erase, which destroys the map's own entry; a second end for the handle then
  // finds nothing and returns 0.
  Document d = found->second;
  documents.erase(found);
  if (d.cr == nullptr) return 0;
  cairo_destroy(d.cr);
  // Finishing the surface writes out the rest of the PDF, so it must come before the file is
  // printed or copied.
  cairo_surface_finish(d.surface);
  cairo_surface_destroy(d.surface);
  int32_t result = 0;
  const char* print = std::getenv("LWPRINTLIB_PRINT");
  // The mutex is still held here, so other sessions' drawing calls wait until the print is done.
  if (!cancelled && print != nullptr && std::strcmp(print, "CUPS") == 0) result = print_document(d);
  // The copy does not depend on the print: a cancelled or failed document is kept too.
  if (const char* keep = std::getenv("LWPRINTLIB_KEEP"); keep != nullptr && *keep != '\0') {
    std::ifstream from(d.path, std::ios::binary);
    std::ofstream(std::string(keep) + "/lw-" + std::to_string(handle) + ".pdf", std::ios::binary) << from.rdbuf();
  }
  std::remove(d.path.c_str());
  return result;
}
