// Where an area bar code goes: the field's box from the current position
// (its top left) and size, changed by the size the library gives the
// symbol where it sizes it.
#include "forms/engine/byte_order.h"
#include "forms/engine/pdf/pdf_barcode.h"
#include "forms/engine/session/session_block.h"

namespace formengine {
namespace {

// Computes the two corners a symbol is drawn between, in points with Y up. zqpdf074_BcdArea
// converts the position and field size from hundredths, asks the library for the symbol's size
// where pdf_bar_queried says so, and hands both to pdf_bar_box. That function keeps the field's
// top left as the anchor in nearly every case and picks the opposite corner by type. It needs the
// attributes and data prepared beforehand.
constexpr uint32_t kQueriedAlways = 0x8000 | 0x100000 | 0x200000 | 0x400000 | 0x800000 | 0x1000000 | 0x4000000 |
                                    0x8000000 | 0x10000000;
// The types of kinds 216 to 220. They aren't in kQueriedAlways, so they are sized by the library
// only under kBarLibrarySizes.
constexpr uint32_t kMatrixTypes = 0x40 | 0x400 | 0x800 | 0x20000 | 0x40000000;
constexpr uint32_t kPostalTypes = 0x100000 | 0x200000 | 0x400000 | 0x800000 | 0x4000000 | 0x8000000;
constexpr double kPaymentLength = 170.07874;   // 60 mm along the bars' run

// True for a quarter turn either way, where the bars' run is vertical on the page.
bool across(uint8_t direction) { return direction == 1 || direction == 3; }

}  // namespace

bool pdf_bar_queried(uint32_t type, uint32_t flags) {
  return (type & kQueriedAlways) != 0 || (flags & kBarLibrarySizes) != 0;
}

PdfBarBox pdf_bar_box(uint32_t type, uint8_t direction, uint32_t flags, double x0, double y0, double w, double h,
                      const Meta2PdfPosition& q1, const Meta2PdfPosition& q2) {
  const Meta2PdfPosition top_left{x0, y0};
  if (!pdf_bar_queried(type, flags)) return {top_left, {x0 + w, y0 - h}};
  const bool quiet = (flags & kBarQuietZones) != 0;
  const double qw = q2.x - q1.x;
  const double qh = q2.y - q1.y;
  // The field's bottom edge; what the query's box has below it is the quiet zone there.
  const double lower = y0 - h;
  if ((type & kMatrixTypes) != 0) {
    PdfBarBox box{top_left, {x0 + qw, y0 - qh}};
    if (quiet) {
      // The query's overhang on the left is taken off twice, for both sides. With x0 100, q1.x 90
      // and q2.x 210 the corner goes from 220 back to 200.
      box.p2.x -= 2 * (x0 - q1.x);
      box.p2.y += 2 * (lower - q1.y);
    }
    return box;
  }
  if (type == 0x8000 || type == 0x10000000) {
    if (!across(direction)) {
      // Lowers the start by as much as the query's top lies above the field: y0 700 and q2.y 710
      // give 690. The field's height is kept below that.
      const Meta2PdfPosition p1{x0, y0 - (q2.y - y0)};
      return {p1, {x0 + qw, p1.y - h}};
    }
    PdfBarBox box{top_left, {x0 + w, y0 - qh}};
    if (type == 0x8000 && quiet) box.p2.y += 21.6;
    return box;
  }
  if ((type & kPostalTypes) != 0) return {top_left, {x0 + qw, y0 - qh}};
  // Uses the query's right edge as it stands, not its width; its bottom edge is used only when the
  // symbol is at least as high as the field.
  if (type == 0x1000000) return {top_left, qh >= h ? Meta2PdfPosition{q2.x, q1.y} : Meta2PdfPosition{q2.x, y0 - qh}};
  // For the remaining types the library decides the size along the run and the field the other
  // one.
  if (!across(direction)) {
    PdfBarBox box{top_left, {x0 + qw, y0 - h}};
    if (quiet) box.p2.x -= 2 * (x0 - q1.x);
    return box;
  }
  PdfBarBox box{top_left, {x0 + w, y0 - qh}};
  if (quiet) box.p2.y += 2 * (lower - q1.y);
  return box;
}

int32_t zqpdf074_BcdArea(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfBarSymbol& symbol, PdfBarBox* box) {
  static const char* const kRoutine = "zqpdf074_BcdArea";
  const double x0 = device->stream.position[0] / 100.0;
  // The session counts downwards from the top of the page: height 84200 and position 14200 give
  // 700 points.
  const double y0 = (device->page_height - ditbl->session->work.vertical_position) / 100.0;
  const double w = read_le_int32(symbol.head + 16) / 100.0;
  const double h = read_le_int32(symbol.head + 12) / 100.0;
  const uint8_t direction = symbol.head[2];
  // The query overwrites these corners with its answer, so x0, y0, w and h are kept apart for
  // pdf_bar_box.
  Meta2PdfPosition q1{x0, y0};
  Meta2PdfPosition q2{x0 + w, y0 - h};
  if (symbol.kind == 10) q2 = across(direction) ? Meta2PdfPosition{x0 + w, y0 - kPaymentLength}
                                                : Meta2PdfPosition{x0 + kPaymentLength, y0 - h};
  if (pdf_bar_queried(symbol.type, symbol.attr.flags)) {
    const bool add_on = symbol.add_on_length > 0;
    void* entry = device->entries[add_on ? kPdfMbcdQuery : kPdfBcdeQuery];
    if (entry == nullptr)
      return pdf_bar_status(ctx, result_code("9M", 0x3EF1), kRoutine, kPdfEntryNames[add_on ? kPdfMbcdQuery : kPdfBcdeQuery]);
    const auto length = static_cast<int32_t>(symbol.length);
    int32_t result = 0;
    if (add_on) {
      const Meta2PdfBarAttrEx ex{1, 0, symbol.attr, symbol.attr, static_cast<int32_t>(symbol.add_on_length), 0};
      auto query = reinterpret_cast<Meta2PdfMbcdQuery>(entry);
      result = pdf_locked(device, [&] { return query(device->context, &q1, &q2, symbol.type, symbol.data, length, &ex); });
    } else {
      auto query = reinterpret_cast<Meta2PdfBcdeQuery>(entry);
      result = pdf_locked(device, [&] { return query(device->context, &q1, &q2, symbol.type, symbol.data, length, &symbol.attr); });
    }
    if (result != 0)
      return pdf_bar_failure(ctx, {add_on ? kPdfMbcdQuery : kPdfBcdeQuery, 0x0EF0, 0x0EF4, 0x0EF1, 0x3EF0}, result,
                             kRoutine);
  }
  *box = pdf_bar_box(symbol.type, direction, symbol.attr.flags, x0, y0, w, h, q1, q2);
  return 0;
}

}  // namespace formengine
