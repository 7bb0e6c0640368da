// Times every linear symbology drawn at 1 pixel a module without its text
// line, bars filled as rectangles and drawn as lines, beside zint encoding
// and rasterising the same data at its half scale (1 pixel a module, no
// text there). Each case is timed seven times, ours and zint's alternated,
// and the medians printed with the ratio barsymbols / zint (goal: 1.00 or
// less in both fill modes).
// Run by hand: cmake --build --preset default --target bench_linear_symbologies &&
//              build/default/bin/bench_linear_symbologies
#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/barcode_vs_zint.h"
#include "forms/barcode/barcode.h"
#include "platform/gdi/device_context.h"

namespace {

using barcode_bench::kRounds;
using barcode_bench::seconds;

struct Case {
  const char* name;
  uint32_t type;
  std::string data;
  uint32_t flags;
  int zint_symbology;
  std::string zint_data;  // zint's form of the same symbol's data
};

const std::string kFnc1 = "\xF0";

std::vector<Case> cases() {
  return {
      {"EAN-13", barsymbols::kTypeEan13, "490123456789", barsymbols::kFlagAddCheck, BARCODE_EANX,
       "490123456789"},
      {"EAN-8", barsymbols::kTypeEan8, "4902102", barsymbols::kFlagAddCheck, BARCODE_EANX,
       "4902102"},
      {"UPC-A", barsymbols::kTypeUpcA, "03600029145", barsymbols::kFlagAddCheck, BARCODE_UPCA,
       "03600029145"},
      {"UPC-E", barsymbols::kTypeUpcE, "425261", barsymbols::kFlagAddCheck, BARCODE_UPCE,
       "425261"},
      {"EAN add-on (5)", barsymbols::kTypeAddOn, "12345", 0, BARCODE_EANX, "12345"},
      {"NW-7", barsymbols::kTypeNw7, "A1234-5678B", 0, BARCODE_CODABAR, "A1234-5678B"},
      {"Code 39", barsymbols::kTypeCode39, "CODE39-123", 0, BARCODE_CODE39, "CODE39-123"},
      {"Code 39 DI strict", barsymbols::kTypeCode39DataIdStrict, "1PAB-12", 0, BARCODE_CODE39,
       "1PAB-12"},
      {"Code 39 DI lenient", barsymbols::kTypeCode39DataIdLenient, "3N1AB-12", 0, BARCODE_CODE39,
       "3N1AB-12"},
      {"Code 128", barsymbols::kTypeCode128, "ABC-1234567890", 0, BARCODE_CODE128,
       "ABC-1234567890"},
      {"GS1-128", barsymbols::kTypeGs1_128, kFnc1 + "10ABC" + kFnc1 + "17991231", 0,
       BARCODE_GS1_128, "[10]ABC[17]991231"},
      {"Payment form", barsymbols::kTypeGs1_128Payment,
       "9112345678901234567890123456789012345678901", barsymbols::kFlagAddCheck, BARCODE_CODE128,
       "91123456789012345678901234567890123456789012"},
      {"Interleaved 2 of 5", barsymbols::kTypeItf, "12345678901234", 0, BARCODE_C25INTER,
       "12345678901234"},
      {"Industrial 2 of 5", barsymbols::kTypeIndustrial2of5, "1234567890", 0, BARCODE_C25IND,
       "1234567890"},
      {"ITF-14", barsymbols::kTypeItf14, "1234567890123", barsymbols::kFlagAddCheck,
       BARCODE_ITF14, "1234567890123"},
      {"ITF-16", barsymbols::kTypeItf16, "123456789012345", barsymbols::kFlagAddCheck,
       BARCODE_C25INTER, "1234567890123452"},
      {"ITF-6", barsymbols::kTypeItf6, "12345", barsymbols::kFlagAddCheck, BARCODE_C25INTER,
       "123457"},
  };
}

void zint_draw(const Case& c) {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = c.zint_symbology;
  s->scale = 0.5f;  // 1 pixel a module
  s->show_hrt = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(c.zint_data.data());
  if (ZBarcode_Encode_and_Buffer(s, bytes, int(c.zint_data.size()), 0) >= ZINT_ERROR)
    std::fprintf(stderr, "zint failed on %s: %s\n", c.name, s->errtxt);
  ZBarcode_Delete(s);
}

// One case drawn in one fill mode: bars as high as zint's default (50
// modules), drawn into the rectangle the symbol measures, as a form's field
// would be; the add-on, which has no size routine, takes the rectangle its
// drawing reports.
class Drawing {
 public:
  Drawing(platform::gdi::DeviceContext* dc, const Case& c, uint32_t fill) : dc_(dc), c_(c) {
    o_.flags = c.flags | fill | barsymbols::kFlagNoText | barsymbols::kFlagBarHeight |
               barsymbols::kFlagModuleWidth;
    o_.module_width = 1;
    o_.bar_height = 50;
    barsymbols::BarCodeOptions measure = o_;
    measure.flags |= barsymbols::kFlagMeasureOnly;
    uint16_t e = 0;
    if (!call(measure, rect_, e) && !call(o_, rect_, e))
      std::fprintf(stderr, "barsymbols failed on %s: %u\n", c.name, e);
  }
  void draw() {
    BarCodeRect at = rect_;
    uint16_t e = 0;
    if (!call(o_, at, e) && !failed_) {
      std::fprintf(stderr, "barsymbols failed on %s: %u\n", c_.name, e);
      failed_ = true;
    }
  }

 private:
  // The entry may write into its option record: each call takes a copy.
  bool call(barsymbols::BarCodeOptions o, BarCodeRect& r, uint16_t& e) {
    return FBarCodeDrawEx(dc_, &r, c_.type, c_.data.data(), uint32_t(c_.data.size()), &o, &e) == 1;
  }
  platform::gdi::DeviceContext* dc_;
  const Case& c_;
  barsymbols::BarCodeOptions o_{};
  BarCodeRect rect_{0, 0, 1200, 300};
  bool failed_ = false;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  auto* dc = platform::gdi::DeviceContext::create_image(1200, 300, 96, 96);
  // The payment form is at most 60 mm long: at 96 dpi its 1-pixel modules
  // do not fit, at 300 they do.
  auto* fine = platform::gdi::DeviceContext::create_image(1200, 300, 300, 300);
  std::printf("%-20s %9s %9s %9s   %6s %6s\n", "symbol (1 px, no text)", "rects us", "lines us",
              "zint us", "rects", "lines");
  // The table runs twice and shows the second time: the first run warms
  // both sides up (heap growth, page faults, the processor's clock).
  for (bool shown : {false, true})
    for (const Case& c : cases()) {
      auto* on = c.type == barsymbols::kTypeGs1_128Payment ? fine : dc;
      Drawing rects(on, c, barsymbols::kFlagFillRectangles), lines(on, c, 0);
      std::vector<double> ours, ours_lines, theirs;
      for (int k = 0; k < (shown ? 7 : 1); ++k) {
        ours.push_back(seconds([&] { rects.draw(); }));
        ours_lines.push_back(seconds([&] { lines.draw(); }));
        theirs.push_back(seconds([&] { zint_draw(c); }));
      }
      if (!shown) continue;
      double a = median(ours), b = median(ours_lines), z = median(theirs);
      std::printf("%-20s %9.2f %9.2f %9.2f   %6.2f %6.2f\n", c.name, a / kRounds * 1e6,
                  b / kRounds * 1e6, z / kRounds * 1e6, a / z, b / z);
    }
  platform::gdi::DeviceContext::destroy(fine);
  platform::gdi::DeviceContext::destroy(dc);
  return 0;
}
