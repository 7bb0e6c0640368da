// Bar codes of the stand-in: the symbol's modules (bar_modules.h) filled
// as black rectangles into the box of its two corners, as one figure
// (figure.h) that the text writer takes. Recorded as
//   bcde type=T length=N data=HEX from=X,Y to=X,Y rotation=R flags=F mode=M ratio=R rects=N
//   mbcd ... add-on=N (the add-on's bytes end the data)
//   bcdeQuery / mbcdQuery type=T from=X,Y to=X,Y (the box it answers)
//   v80kab on=N | 20cai on=N | eancvsadj mode=M adjust=A,... | QRQR part=P last=L

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "forms/barcode/barcode.h"
#include "outside/pdfdrawing/bar_modules.h"
#include "outside/pdfdrawing/document.h"
#include "outside/pdfdrawing/recording.h"
#include "platform/gdi/device_context.h"

using namespace formengine;
using meta2pdf::Document;
using meta2pdf::kPixelsPerPoint;
using meta2pdf::number;

namespace {

constexpr int32_t kLargestImage = 16384;   // pixels along a side of the symbol's image
constexpr uint32_t kQrTypes = 0x400 | 0x800 | 0x20000;
constexpr uint32_t kMaxiCode = 0x40000000;
constexpr uint32_t kCustomer = 0x1000000;
// MaxiCode's fixed size, 1.11 by 1.054 inches.
constexpr double kMaxiWidth = 79.92, kMaxiHeight = 75.89;
// The customer code's full bar is six of its columns tall.
constexpr double kCustomerColumnsPerHeight = 6;

bool one_type(uint32_t type) { return type != 0 && (type & (type - 1)) == 0 && (meta2pdf::supported_bar_types() & type) != 0; }

bool sound(const Meta2PdfPosition* first, const Meta2PdfPosition* second, const uint8_t* data, int32_t length,
           const void* attr) {
  return first != nullptr && second != nullptr && attr != nullptr && length >= 0 && (length == 0 || data != nullptr) &&
         std::isfinite(first->x) && std::isfinite(first->y) && std::isfinite(second->x) && std::isfinite(second->y);
}

std::string box_text(const Meta2PdfPosition& first, const Meta2PdfPosition& second) {
  return "from=" + number(first.x) + "," + number(first.y) + " to=" + number(second.x) + "," + number(second.y);
}

bool turned(const Meta2PdfBarAttr& a) { return a.rotation == 90 || a.rotation == 270; }

// The box a symbol takes when the stand-in sizes it.
int32_t query(void* context, Meta2PdfPosition* first, Meta2PdfPosition* second, uint32_t type, const uint8_t* data,
              int32_t length, const Meta2PdfBarAttr* attr, const char* entry) {
  Document* document = meta2pdf::open_page_document_of(context);
  if (document == nullptr || !sound(first, second, data, length, attr)) return -1;
  if (!one_type(type)) return -2;
  // The box asked for, from its top left; answered as its lower left and
  // upper right corners.
  const double left = std::min(first->x, second->x), top = std::max(first->y, second->y);
  double w = std::fabs(second->x - first->x), h = std::fabs(first->y - second->y);
  if ((type & kQrTypes) != 0) {
    w = h = std::min(w, h);
  } else if (type == kMaxiCode) {
    w = kMaxiWidth;
    h = kMaxiHeight;
  } else if (type == kCustomer) {
    int32_t columns = 0;
    std::vector<uint8_t> rows;
    if (!meta2pdf::customer_code_columns(data, length, &columns, &rows)) return -2;
    const double across = attr->postal_height > 0 ? attr->postal_height : (turned(*attr) ? w : h);
    const double along = columns * across / kCustomerColumnsPerHeight;
    w = turned(*attr) ? across : along;
    h = turned(*attr) ? along : across;
  } else if ((attr->flags & kBarLibrarySizes) != 0 && attr->bar_size > 0) {
    std::unique_ptr<platform::gdi::DeviceContext, void (*)(platform::gdi::DeviceContext*)> dc(
        platform::gdi::DeviceContext::create_image(1, 1, 600, 600), platform::gdi::DeviceContext::destroy);
    BarCodeOptions o{};
    o.flags = barsymbols::kFlagModuleWidth;
    o.module_width = std::max<int32_t>(1, static_cast<int32_t>(std::lround(attr->bar_size * kPixelsPerPoint)));
    uint16_t error = 0;
    const int32_t along = dc != nullptr ? FGetBarCodeSizeEx(dc.get(), type, reinterpret_cast<const char*>(data),
                                                            static_cast<uint32_t>(length), &o, &error)
                                        : 0;
    if (along > 0 && !turned(*attr)) w = along / kPixelsPerPoint;
    if (along > 0 && turned(*attr)) h = along / kPixelsPerPoint;
  }
  *first = {left, top - h};
  *second = {left + w, top};
  meta2pdf::record(document, std::string(entry) + " type=" + std::to_string(type) + " " + box_text(*first, *second));
  return 0;
}

int32_t draw(void* context, const Meta2PdfPosition* first, const Meta2PdfPosition* second, uint32_t type,
             const uint8_t* data, int32_t length, const Meta2PdfBarAttr* attr, int32_t add_on, const char* entry) {
  Document* document = meta2pdf::open_page_document_of(context);
  if (document == nullptr || !sound(first, second, data, length, attr) || add_on < 0 || add_on > length) return -1;
  if (!one_type(type)) return -2;
  const double left = std::min(first->x, second->x), top = std::max(first->y, second->y);
  const double w = std::fabs(second->x - first->x), h = std::fabs(first->y - second->y);
  const double wide = std::ceil(w * kPixelsPerPoint), high = std::ceil(h * kPixelsPerPoint);
  if (!(wide >= 1 && high >= 1 && wide <= kLargestImage && high <= kLargestImage)) return -2;
  std::vector<meta2pdf::ModuleRect> modules;
  const meta2pdf::BarRequest request{type, data, length, add_on, attr};
  if (!meta2pdf::symbol_modules(request, static_cast<int32_t>(wide), static_cast<int32_t>(high), &modules)) return -2;
  meta2pdf::record(document, std::string(entry) + " type=" + std::to_string(type) + " length=" +
                                 std::to_string(length) + " data=" + meta2pdf::hex(data, length) + " " +
                                 box_text(*first, *second) + " rotation=" + std::to_string(attr->rotation) +
                                 " flags=" + std::to_string(attr->flags) + " mode=" + std::to_string(attr->mode) +
                                 " ratio=" + number(attr->ratio) + " rects=" + std::to_string(modules.size()) +
                                 (add_on > 0 ? " add-on=" + std::to_string(add_on) : std::string()));
  // The modules as one path of rectangles filled black.
  meta2pdf::Figure figure;
  figure.kind = meta2pdf::Figure::Kind::kRectangles;
  figure.fill_pattern = 0;
  figure.elements.reserve(2 * modules.size());
  for (const meta2pdf::ModuleRect& m : modules) {
    figure.elements.push_back({0, left + m.x / kPixelsPerPoint, top - (m.y + m.height) / kPixelsPerPoint});
    figure.elements.push_back({0, m.width / kPixelsPerPoint, m.height / kPixelsPerPoint});
  }
  return meta2pdf::draw_figure_on_page(document, figure);
}

int32_t mode(void* context, const std::string& line) {
  Document* document = meta2pdf::text_document_of(context);
  if (document == nullptr) return -1;
  meta2pdf::record(document, line);
  return 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) uint32_t META2PDF_bcdeGetFunc() { return meta2pdf::supported_bar_types(); }

__attribute__((visibility("default"))) int32_t META2PDF_bcdeQuery(void* context, Meta2PdfPosition* first,
                                                                  Meta2PdfPosition* second, uint32_t type,
                                                                  const uint8_t* data, int32_t length,
                                                                  const Meta2PdfBarAttr* attr) {
  return query(context, first, second, type, data, length, attr, "bcdeQuery");
}

__attribute__((visibility("default"))) int32_t META2PDF_mbcdQuery(void* context, Meta2PdfPosition* first,
                                                                  Meta2PdfPosition* second, uint32_t type,
                                                                  const uint8_t* data, int32_t length,
                                                                  const Meta2PdfBarAttrEx* attr) {
  if (attr == nullptr || attr->flag != 1) return -1;
  return query(context, first, second, type, data, length, &attr->main, "mbcdQuery");
}

__attribute__((visibility("default"))) int32_t META2PDF_bcde(void* context, const Meta2PdfPosition* first,
                                                             const Meta2PdfPosition* second, uint32_t type,
                                                             const uint8_t* data, int32_t length,
                                                             const Meta2PdfBarAttr* attr) {
  return draw(context, first, second, type, data, length, attr, 0, "bcde");
}

__attribute__((visibility("default"))) int32_t META2PDF_mbcd(void* context, const Meta2PdfPosition* first,
                                                             const Meta2PdfPosition* second, uint32_t type,
                                                             const uint8_t* data, int32_t length,
                                                             const Meta2PdfBarAttrEx* attr) {
  if (attr == nullptr || attr->flag != 1) return -1;
  return draw(context, first, second, type, data, length, &attr->main, attr->add_on_length, "mbcd");
}

__attribute__((visibility("default"))) int32_t META2PDF_v80kab(void* context, int32_t on) {
  return mode(context, "v80kab on=" + std::to_string(on));
}

__attribute__((visibility("default"))) int32_t META2PDF_20cai(void* context, int32_t on) {
  return mode(context, "20cai on=" + std::to_string(on));
}

__attribute__((visibility("default"))) int32_t META2PDF_eancvsadj(void* context, int32_t adjust_mode,
                                                                  const int32_t adjust[8]) {
  if (adjust == nullptr) return -1;
  std::string values;
  for (int i = 0; i < 8; ++i) {
    if (i != 0) values += ',';
    values += std::to_string(adjust[i]);
  }
  return mode(context, "eancvsadj mode=" + std::to_string(adjust_mode) + " adjust=" + values);
}

__attribute__((visibility("default"))) int32_t META2PDF_QRQR(void* context, int32_t part, int32_t last) {
  return mode(context, "QRQR part=" + std::to_string(part) + " last=" + std::to_string(last));
}

}
