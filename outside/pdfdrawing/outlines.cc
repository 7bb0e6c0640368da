// Outline entries of the stand-in's documents through cairo's PDF
// outline: an entry of level n is a child of the last entry of level n - 1
// (the top without one), pointing at a point of the page being drawn; its
// style is cairo's bold and italic flags. cairo keeps no colour and no
// fit kind of an outline entry: every entry points at its point. Each
// call is recorded:
//   olol level=N flags=N colour=R,G,B style=S destination=D values=X,Y,Z title=UTF-8
#include <cairo-pdf.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "forms/engine/pdf/pdf_library.h"
#include "outside/pdfdrawing/document.h"
#include "outside/pdfdrawing/recording.h"

using namespace formengine;

namespace {

constexpr int32_t kUcs2Title = 2;
constexpr int32_t kLevelsMost = 64;

void put_utf8(uint32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | code >> 6));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | code >> 12));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | code >> 18));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Little-endian UCS-2 with surrogate pairs to UTF-8; false for an odd
// length or a lone surrogate.
bool title_utf8(const Meta2PdfText* title, std::string* utf8) {
  if (title == nullptr || title->mode != kUcs2Title || title->length < 0 || title->length % 2 != 0) return false;
  if (title->length > 0 && title->bytes == nullptr) return false;
  const uint8_t* b = title->bytes;
  for (int32_t i = 0; i < title->length; i += 2) {
    const uint32_t unit = b[i] | b[i + 1] << 8;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit < 0xD800 || unit > 0xDBFF) {
      put_utf8(unit, utf8);
      continue;
    }
    if (i + 3 >= title->length) return false;
    const uint32_t low = b[i + 2] | b[i + 3] << 8;
    if (low < 0xDC00 || low > 0xDFFF) return false;
    put_utf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), utf8);
    i += 2;
  }
  return true;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t META2PDF_olol(void* context, int32_t flags, int32_t level,
                                                             const double* colour, int32_t style,
                                                             int32_t destination, const double* values,
                                                             const Meta2PdfText* title) {
  meta2pdf::Document* document = meta2pdf::document_of(context);
  if (document == nullptr || !document->page_open || colour == nullptr || values == nullptr) return -1;
  if (level < 0 || level >= kLevelsMost) return -2;
  std::string utf8;
  if (!title_utf8(title, &utf8)) return -2;
  meta2pdf::record(document, "olol level=" + std::to_string(level) + " flags=" + std::to_string(flags) +
                                 " colour=" + meta2pdf::numbers(colour, 3) + " style=" + std::to_string(style) +
                                 " destination=" + std::to_string(destination) +
                                 " values=" + meta2pdf::numbers(values, 3) + " title=" + utf8);
  std::vector<int>& levels = document->outline_levels;
  const int parent = level > 0 && static_cast<size_t>(level) <= levels.size() ? levels[level - 1]
                                                                               : CAIRO_PDF_OUTLINE_ROOT;
  char link[96];
  std::snprintf(link, sizeof link, "page=%d pos=[%g %g]", document->pages + 1, values[0],
                document->page_height - values[1]);
  int cairo_flags = (flags & 1) != 0 ? CAIRO_PDF_OUTLINE_FLAG_OPEN : 0;
  if ((style & 1) != 0) cairo_flags |= CAIRO_PDF_OUTLINE_FLAG_ITALIC;
  if ((style & 2) != 0) cairo_flags |= CAIRO_PDF_OUTLINE_FLAG_BOLD;
  const int id = cairo_pdf_surface_add_outline(document->surface, parent, utf8.c_str(), link,
                                               static_cast<cairo_pdf_outline_flags_t>(cairo_flags));
  const size_t at = static_cast<size_t>(level) < levels.size() ? static_cast<size_t>(level) : levels.size();
  levels.resize(at + 1);
  levels[at] = id;
  return 0;
}

}  // extern "C"
