// Symbols drawn by barsymbols into an image of their box, and their dark
// pixels taken back as rectangles; the Japanese customer code's bars from
// libzint.
#include "outside/pdfdrawing/bar_modules.h"

#include <zint.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

namespace meta2pdf {
namespace {

namespace bs = barsymbols;
using platform::gdi::DeviceContext;
using formengine::Meta2PdfBarAttr;

constexpr uint32_t kQrModel2 = 0x400, kQrModel1 = 0x800, kMicroQr = 0x20000, kPdf417 = 0x40, kMaxiCode = 0x40000000;
constexpr uint32_t kPostnet[] = {0x100000, 0x8000000, 0x4000000};
constexpr uint32_t kMarks[] = {0x200000, 0x400000, 0x800000};   // FIM A, B, C
constexpr uint32_t kCustomer = 0x1000000;

struct DcDeleter {
  void operator()(DeviceContext* dc) const { DeviceContext::destroy(dc); }
};

// The barsymbols type of a linear type bit (0: not linear).
uint32_t linear_type(uint32_t type) {
  switch (type) {
    case 0x1: case 0x2: case 0x4: case 0x8: case 0x10: case 0x20: case 0x80: case 0x100: case 0x200:
    case 0x1000: case 0x2000: case 0x10000: case 0x40000:
      return type;
    case 0x02000000: return bs::kTypeCode128;          // Code 128 with FNC characters
    case 0x8000: return bs::kTypeCode39;
    case 0x10000000: return bs::kTypeGs1_128Payment;
    default: return 0;
  }
}

bool wide_narrow(uint32_t type) {
  return type == bs::kTypeNw7 || type == bs::kTypeCode39 || type == bs::kTypeItf || type == bs::kTypeIndustrial2of5 ||
         type == bs::kTypeItf14 || type == bs::kTypeItf16;
}

BarCodeOptions linear_options(uint32_t type, const Meta2PdfBarAttr& a, int32_t main_length, const uint8_t* data) {
  BarCodeOptions o{};
  if ((a.flags & formengine::kBarText) == 0) o.flags |= bs::kFlagNoText;
  if (a.rotation != 0) {
    o.flags |= bs::kFlagRotation;
    o.rotation = a.rotation;
  }
  if (a.bar_size > 0) {
    o.flags |= bs::kFlagModuleWidth;
    o.module_width = std::max<int32_t>(1, static_cast<int32_t>(std::lround(a.bar_size * kPixelsPerPoint)));
  }
  if (a.ratio > 0 && wide_narrow(type)) {
    o.flags |= bs::kFlagElementRatio;
    o.element_ratio = static_cast<uint16_t>(2 << 8 | std::clamp<long>(std::lround(a.ratio * 2), 2, 255));
  }
  if (type == bs::kTypeCode128 || type == bs::kTypeGs1_128Payment) o.flags |= bs::kFlagAddCheck;
  // EAN-8, EAN-13, UPC-A and UPC-E given without their check digit get it.
  if ((type <= 0x8 && (main_length == 7 || main_length == 12)) || (type == bs::kTypeUpcA && main_length == 11) ||
      (type == bs::kTypeUpcE && main_length == 6))
    o.flags |= bs::kFlagAddCheck;
  if (type == bs::kTypeCode39 && (main_length == 0 || data[0] != '*')) o.flags |= bs::kFlagAddStartStop;
  return o;
}

bool draw_linear(DeviceContext* dc, uint32_t type, const BarRequest& r, int32_t width, int32_t height) {
  const std::string data(reinterpret_cast<const char*>(r.data), static_cast<size_t>(r.length));
  BarCodeRect rect{0, 0, width, height};
  uint16_t error = 0;
  BarCodeOptions o = linear_options(type, *r.attr, r.length - r.add_on_length, r.data);
  if (r.add_on_length > 0) {
    bs::MultiBarCodeOptions m{};
    m.main = o;
    m.add_on = o;
    return FMultiBarCodeDraw(dc, &rect, type, data.c_str(), &m, &error) == 1;
  }
  return FBarCodeDrawEx(dc, &rect, type, data.data(), static_cast<uint32_t>(data.size()), &o, &error) == 1;
}

int32_t qr_percent(uint32_t type, int32_t level) {
  static constexpr int32_t kQr[4] = {7, 15, 25, 30};
  static constexpr int32_t kMicro[4] = {7, 15, 25, 0};
  const int32_t at = level >= 0 && level <= 3 ? level : 0;
  return type == kMicroQr ? kMicro[at] : kQr[at];
}

bool draw_matrix(DeviceContext* dc, uint32_t type, const BarRequest& r, int32_t width, int32_t height) {
  BarCodeRect rect{0, 0, width, height};
  uint16_t error = 0;
  const Meta2PdfBarAttr& a = *r.attr;
  if (type == kPdf417) {
    bs::Pdf417Options o{};
    o.flags = a.rotation != 0 ? uint32_t{bs::kPdf417Rotation} : 0u;
    o.rotation = a.rotation;
    return F2DPDF417CodeDrawEx(dc, &rect, reinterpret_cast<const char*>(r.data), static_cast<uint32_t>(r.length), &o,
                               &error) == 1;
  }
  if (type == kMaxiCode) {
    bs::MaxiCodeOptions o{};
    o.flags = bs::kMaxiMode | (a.rotation != 0 ? uint32_t{bs::kMaxiRotation} : 0u);
    o.mode = a.mode;
    o.rotation = a.rotation;
    return F2DMaxiCodeDrawEx(dc, &rect, reinterpret_cast<const char*>(r.data), static_cast<uint32_t>(r.length), &o,
                             &error) == 1;
  }
  bs::TwoDCodeItem item{0, r.length, r.data};
  bs::TwoDCodeOptions o{};
  o.flags = bs::k2DFlagErrorCorrection | (a.rotation != 0 ? uint32_t{bs::k2DFlagRotation} : 0u);
  o.error_correction = qr_percent(type, a.mode);
  o.rotation = a.rotation;
  const uint32_t kind = type == kQrModel2 ? 2 : type == kQrModel1 ? 1 : 4;
  return F2DCodeDraw(dc, &rect, kind, 1, &item, &o, &error) == 1;
}

bool draw_postal(DeviceContext* dc, uint32_t type, const BarRequest& r, int32_t width, int32_t height) {
  BarCodeRect rect{0, 0, width, height};
  uint16_t error = 0;
  bs::PostalOptions o{};
  for (int i = 0; i < 3; ++i)
    if (type == kMarks[i]) return FFIMDrawEx(dc, &rect, i + 1, &o, &error) == 1;
  const std::string digits(reinterpret_cast<const char*>(r.data), static_cast<size_t>(r.length));
  return FUspBarCodeDrawEx(dc, &rect, digits.c_str(), &o, &error) == 1;
}

bool postnet(uint32_t type) {
  for (uint32_t t : kPostnet)
    if (t == type) return true;
  for (uint32_t t : kMarks)
    if (t == type) return true;
  return false;
}

bool customer_modules(const BarRequest& r, int32_t width, int32_t height, std::vector<ModuleRect>* modules) {
  int32_t columns = 0;
  std::vector<uint8_t> rows;
  if (!customer_code_columns(r.data, r.length, &columns, &rows) || columns <= 0) return false;
  // Upright the columns run left to right, the ascenders up; turned
  // clockwise by 90 degrees they run top to bottom, the ascenders right.
  const int32_t rotation = r.attr->rotation;
  const bool turned = rotation == 90 || rotation == 270;
  const int32_t along = turned ? height : width, across = turned ? width : height;
  for (int32_t c = 0; c < columns; ++c) {
    const int32_t a = static_cast<int32_t>(static_cast<int64_t>(c) * along / columns);
    const int32_t a_next = static_cast<int32_t>(static_cast<int64_t>(c + 1) * along / columns);
    for (int32_t row = 0; row < 3; ++row) {
      if (rows[static_cast<size_t>(row * columns + c)] == 0) continue;
      const int32_t b = row * across / 3, b_next = (row + 1) * across / 3;
      switch (rotation) {
        case 90: modules->push_back({width - b_next, a, b_next - b, a_next - a}); break;
        case 180: modules->push_back({width - a_next, height - b_next, a_next - a, b_next - b}); break;
        case 270: modules->push_back({b, height - a_next, b_next - b, a_next - a}); break;
        default: modules->push_back({a, b, a_next - a, b_next - b}); break;
      }
    }
  }
  return true;
}

}  // namespace

uint32_t supported_bar_types() {
  uint32_t types = kQrModel2 | kQrModel1 | kMicroQr | kPdf417 | kMaxiCode | kCustomer;
  for (uint32_t t : kPostnet) types |= t;
  for (uint32_t t : kMarks) types |= t;
  for (uint32_t bit = 1; bit != 0; bit <<= 1)
    if (linear_type(bit) != 0) types |= bit;
  return types;
}

bool customer_code_columns(const uint8_t* data, int32_t length, int32_t* columns, std::vector<uint8_t>* rows) {
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
  if (symbol == nullptr || length <= 0) return false;
  symbol->symbology = BARCODE_JAPANPOST;
  if (ZBarcode_Encode(symbol.get(), data, length) >= ZINT_ERROR) return false;
  if (symbol->rows != 3 || symbol->width <= 0) return false;
  *columns = symbol->width;
  rows->assign(static_cast<size_t>(3 * symbol->width), 0);
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < symbol->width; ++c)
      (*rows)[static_cast<size_t>(row * symbol->width + c)] = (symbol->encoded_data[row][c >> 3] >> (c & 7)) & 1;
  return true;
}

std::vector<ModuleRect> dark_rectangles(const uint8_t* rows, int32_t width, int32_t height, int32_t stride) {
  std::vector<ModuleRect> done;
  std::vector<ModuleRect> open;   // runs of the rows above, still growing
  for (int32_t y = 0; y <= height; ++y) {
    std::vector<ModuleRect> runs;
    if (y < height) {
      const auto* row = reinterpret_cast<const uint32_t*>(rows + static_cast<size_t>(y) * static_cast<size_t>(stride));
      for (int32_t x = 0; x < width;) {
        auto dark = [&](int32_t at) {
          const uint32_t p = row[at];
          return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 0x80;
        };
        if (!dark(x)) {
          ++x;
          continue;
        }
        const int32_t start = x;
        while (x < width && dark(x)) ++x;
        runs.push_back({start, y, x - start, 1});
      }
    }
    bool same = runs.size() == open.size();
    for (size_t i = 0; same && i < runs.size(); ++i)
      same = runs[i].x == open[i].x && runs[i].width == open[i].width;
    if (same && !open.empty()) {
      for (ModuleRect& r : open) ++r.height;
      continue;
    }
    done.insert(done.end(), open.begin(), open.end());
    open = runs;
  }
  return done;
}

bool symbol_modules(const BarRequest& r, int32_t width, int32_t height, std::vector<ModuleRect>* modules) {
  modules->clear();
  if (r.type == kCustomer) return customer_modules(r, width, height, modules);
  std::unique_ptr<DeviceContext, DcDeleter> dc(DeviceContext::create_image(width, height, 600, 600));
  if (dc == nullptr) return false;
  bool drawn = false;
  if (const uint32_t linear = linear_type(r.type); linear != 0) drawn = draw_linear(dc.get(), linear, r, width, height);
  else if (postnet(r.type)) drawn = draw_postal(dc.get(), r.type, r, width, height);
  else drawn = draw_matrix(dc.get(), r.type, r, width, height);
  if (!drawn) return false;
  int32_t w = 0, h = 0, stride = 0;
  const uint8_t* rows = dc->image_rows(&w, &h, &stride);
  if (rows == nullptr) return false;
  *modules = dark_rectangles(rows, w, h, stride);
  return true;
}

}  // namespace meta2pdf
