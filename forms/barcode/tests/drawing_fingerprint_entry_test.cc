// The pixels every symbology draws, held as fingerprints: each linear
// symbology at 1, 2 and 3 pixels a module, with and without its text line,
// in the four rotations and both fill modes, and beside those offscreen,
// under a clipping of two rectangles, through a scaled mapping and into a
// metafile (its file's bytes); the add-on, postal, mark and two-dimensional
// entries too. The drawing paths take shortcuts into an image's pixels where
// they can, and these hold that every shortcut paints what the general path
// paints. Refresh tests/data/drawing_fingerprints.txt with
// BARSYMBOLS_UPDATE_GOLDEN=1 only when a drawing is meant to change.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"
#include "platform/gdi/metafile.h"
#include "testing/tree_paths.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;
using testing::DcPtr;
using testing::white_page;

// Draws a fixed set of symbols, hashes what each one leaves behind and compares the hashes with a
// stored text file. fingerprints() names the cases and hands a drawing callback to fingerprint(),
// which prepares a fresh page for the route, runs the callback and turns its result, error code
// and hash into one string. No page is shared between cases, so a failing key points at its own
// drawing. The keys tie the run to the file, and renaming a case or changing this page size makes
// stored entries stale.
constexpr int32_t kPage = 640;

// FNV-1a over n bytes. The running hash comes in as h, so a buffer can be fed in pieces: the start
// value goes in once and each result becomes the next h. The product wraps modulo 2^64, which the
// hash relies on, and n == 0 returns h unchanged.
uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

// Hashes row by row, so that any padding between a row's last pixel and the stride stays out of
// the result. The 4 is the size of a pixel in bytes and holds only for 32-bit image formats.
uint64_t pixels_of(gdi::DeviceContext& dc) {
  cairo_surface_t* s = dc.target();
  // Cairo requires a flush before its pixels are read directly; drawing still pending could
  // otherwise be missing from the hash.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  uint64_t h = 0xCBF29CE484222325ull;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    h = fnv(h, data + size_t(y) * stride, size_t(cairo_image_surface_get_width(s)) * 4);
  return h;
}

// How the drawing reaches the page.
enum class Route { kPlain, kOffscreen, kClipped, kCut, kScaled, kMetafile };
// These names end the keys in the stored file, so changing one leaves its entries there without a
// match.
const char* route_name(Route r) {
  switch (r) {
    case Route::kPlain: return "plain";
    case Route::kOffscreen: return "offscreen";
    case Route::kClipped: return "clipped";
    case Route::kCut: return "cut";
    case Route::kScaled: return "scaled";
    case Route::kMetafile: return "metafile";
  }
  return "";
}

// Runs `draw` on a fresh page of `dpi` by `route` and returns "rc error
// hash".
std::string fingerprint(Route route, const std::function<int32_t(gdi::DeviceContext*, uint16_t*)>& draw,
                        int32_t dpi = 96) {
  DcPtr page = white_page(kPage, kPage, dpi);
  // Starts at 0 so that the string is the same on every run even when the drawing leaves the error
  // word alone.
  uint16_t error = 0;
  int32_t rc = 0;
  uint64_t hash = 0;
  if (route == Route::kMetafile) {
    // The page is only the reference device here. Its pixels are not hashed on this route, the
    // bytes of the recorded file are.
    gdi::DeviceContext* rec = gdi::create_metafile_context(page.get(), kPage, kPage);
    rc = draw(rec, &error);
    // Closing ends the recording and hands over the metafile, which is deleted below once its
    // bytes are hashed; rec is not used after this.
    gdi::Metafile* m = gdi::close_metafile_context(rec);
    std::string bytes = m->file_bytes();
    hash = fnv(0xCBF29CE484222325ull, bytes.data(), bytes.size());
    delete m;
  } else {
    if (route == Route::kClipped) {
      // Two rectangles: the general drawing path, not the direct one.
      gdi::Region clip(gdi::Rect{0, 0, kPage, kPage / 2 - 3});
      // The upper part ends at row 317 and the lower one starts at 324 (640 / 2 - 3 and + 4). The
      // seven rows between them keep the union from merging into a single rectangle.
      gdi::Region lower(gdi::Rect{0, kPage / 2 + 4, kPage, kPage});
      clip.combine(lower, gdi::RegionOp::kOr);
      page->select_clip_region(&clip);
    }
    if (route == Route::kCut) {
      // One rectangle through the middle: the direct path clips by itself.
      gdi::Region clip(gdi::Rect{23, 41, kPage / 2 + 3, kPage / 2 + 7});
      // 300 by 286 pixels, from (23, 41) to (323, 327), which lies inside the rectangle draw_qr()
      // draws in.
      page->select_clip_region(&clip);
    }
    if (route == Route::kScaled) {
      // The mode comes first because GDI takes extents only in a scalable mode. One logical unit
      // becomes two pixels and the origin moves to (7, 5), so logical (11, 17) lands on pixel (29,
      // 39). A rectangle reaching logical 631 ends at 1269, past the page, and only what lands on
      // the page enters the hash.
      page->set_map_mode(gdi::MapMode::kAnisotropic);
      page->set_window_extent({1, 1});
      page->set_viewport_extent({2, 2});
      page->set_viewport_origin({7, 5});
    }
    rc = draw(page.get(), &error);
    hash = pixels_of(*page);
  }
  // The longest text has 34 characters: 11 for the result, 5 for the 16-bit error, 16 hex digits
  // and two spaces.
  char out[64];
  std::snprintf(out, sizeof out, "%d %u %016llx", rc, unsigned(error),
                static_cast<unsigned long long>(hash));
  return out;
}

// One linear case. The name begins its keys, so it must be unique and free of spaces: the stored
// file separates key and value at the first space. The flags are those peculiar to the case;
// draw_linear() adds the ones for size, rotation, text and fill.
struct Linear {
  const char* name;
  uint32_t type;
  std::string data;
  uint32_t flags;
};

// Kept as a string of its own because a hex escape takes in every hex digit after it: "\xF010ABC"
// in one literal would be read as a single oversized escape.
const std::string kFnc1 = "\xF0";

std::vector<Linear> linears() {
  return {
      {"ean13", kTypeEan13, "490123456789", kFlagAddCheck},
      {"ean8", kTypeEan8, "49021028", 0},
      {"ean-by-length", kTypeEan1, "4901234567894", 0},
      {"upca", kTypeUpcA, "036000291452", 0},
      {"upce", kTypeUpcE, "425261", kFlagAddCheck},
      {"nw7", kTypeNw7, "A1234-5678B", 0},
      {"code39", kTypeCode39, "CODE39-123", kFlagAddCheck},
      {"code39-gap", kTypeCode39, "AB 12", kFlagGapInPattern},
      {"code128", kTypeCode128, "ABC-1234567890", kFlagAddCheck},
      {"code128-alt", kTypeCode128, "a\\b~c", kFlagAltGlyphs},
      {"itf", kTypeItf, "12345678901234", 0},
      {"industrial", kTypeIndustrial2of5, "1234567890", kFlagAddCheck},
      {"itf14", kTypeItf14, "123456789012", kFlagAddCheck},
      {"itf16", kTypeItf16, "123456789012345", kFlagAddCheck},
      {"itf6", kTypeItf6, "12345", kFlagAddCheck},
      {"c39di-strict", kTypeCode39DataIdStrict, "1PAB-12", 0},
      {"c39di-lenient", kTypeCode39DataIdLenient, "3N1 \xB1\xB2 X", 0},
      {"gs1", kTypeGs1_128, kFnc1 + "10ABC" + kFnc1 + "17991231", kFlagAddCheck},
      {"payment", kTypeGs1_128Payment, "9112345678901234567890123456789012345678901",
       kFlagAddCheck},
  };
}

int32_t draw_linear(gdi::DeviceContext* dc, const Linear& l, int32_t module, bool text,
                    int32_t rotation, bool rectangles, uint32_t more, uint16_t* error) {
  BarCodeOptions o{};
  // The payment symbol has its own sizes: only its bar height is given.
  bool sized = l.type != kTypeGs1_128Payment;
  o.flags = l.flags | (sized ? uint32_t(kFlagModuleWidth) : 0u) | kFlagBarHeight | kFlagRotation | more |
            (rectangles ? uint32_t(kFlagFillRectangles) : 0u) | (text ? 0u : uint32_t(kFlagNoText));
  // Filled in for the payment symbol too, but without kFlagModuleWidth; for that symbol the module
  // argument changes only the bar height, to 30, 60 or 90.
  o.module_width = module;
  o.bar_height = 30 * module;
  o.rotation = rotation;
  BarCodeRect r{11, 17, kPage - 9, kPage - 13};
  return FBarCodeDrawEx(dc, &r, l.type, l.data.data(), uint32_t(l.data.size()), &o, error);
}

int32_t draw_qr(gdi::DeviceContext* dc, int32_t module, int32_t rotation, uint32_t more,
                uint16_t* error) {
  // The item below points into this string, so it has to live until F2DCodeDraw returns.
  std::string qr = "Bench 0123456789 QR CODE text; fingerprint";
  TwoDCodeItem item{0, int32_t(qr.size()), reinterpret_cast<const uint8_t*>(qr.data())};
  TwoDCodeOptions o{};
  // The angle is stored below in any case, but it is flagged as given only when the caller passes
  // k2DFlagRotation in more.
  o.flags = k2DFlagErrorCorrection | k2DFlagModuleSize | more;
  o.error_correction = 15;
  o.module_width = o.module_height = module;
  o.rotation = rotation;
  BarCodeRect r{11, 17, kPage - 9, kPage - 13};
  return F2DCodeDraw(dc, &r, 2, 1, &item, &o, error);
}

// The map sorts its keys, so a refreshed file keeps its order and a diff shows just the drawings
// that changed. There are 1566 entries: 19 linear cases with 80 each, 32 from the other families
// by four routes, and 14 further QR Code drawings.
std::map<std::string, std::string> fingerprints() {
  std::map<std::string, std::string> out;
  for (const Linear& l : linears())
    for (int32_t module : {1, 2, 3})
      for (bool text : {false, true})
        for (int32_t rotation : {0, 90, 180, 270})
          for (bool rectangles : {false, true}) {
            // For one linear case this makes 3 * 2 * 4 * 2 = 48 plain drawings. The 8 of them with
            // 2-pixel modules at 0 or 90 degrees are repeated by four more routes, which adds 32.
            std::vector<Route> routes{Route::kPlain};
            if (module == 2 && (rotation == 0 || rotation == 90))
              routes.insert(routes.end(), {Route::kOffscreen, Route::kClipped, Route::kScaled,
                                           Route::kMetafile});
            for (Route route : routes) {
              // For example "ean13/2px/text/90/lines/clipped".
              std::string key = std::string(l.name) + "/" + std::to_string(module) + "px/" +
                                (text ? "text" : "no-text") + "/" + std::to_string(rotation) +
                                "/" + (rectangles ? "rect" : "lines") + "/" + route_name(route);
              // Offscreen is a request to the library and not a change to the page. fingerprint()
              // handles that route like the plain one, so without this flag the two would be the
              // same test.
              uint32_t more = route == Route::kOffscreen ? uint32_t(kFlagOffscreen) : 0u;
              // The last argument is the resolution: 300 dpi for the payment symbol, which gets no
              // module width to go by, and 96 for the others.
              out[key] = fingerprint(route, [&](gdi::DeviceContext* dc, uint16_t* e) {
                return draw_linear(dc, l, module, text, rotation, rectangles, more, e);
              }, l.type == kTypeGs1_128Payment ? 300 : 96);
            }
          }
  for (Route route : {Route::kPlain, Route::kClipped, Route::kScaled, Route::kMetafile}) {
    std::string at = std::string("/") + route_name(route);
    // The data is 12 digits, their check digit 4 and the five-digit add-on 12345.
    out["multi-ean13-addon" + at] = fingerprint(route, [](gdi::DeviceContext* dc, uint16_t* e) {
      BarCodeRect r{11, 17, kPage - 9, 200};
      return FMultiBarCodeDraw(dc, &r, kTypeEan13, "490123456789412345", nullptr, e);
    });
    // Fourteen digits ending in their check digit 1, then 123457, whose last digit checks the five
    // before it: 3 * (1 + 3 + 5) + 2 + 4 = 33, and 7 brings that to 40.
    out["multi-itf14-addon" + at] = fingerprint(route, [](gdi::DeviceContext* dc, uint16_t* e) {
      BarCodeRect r{11, 17, kPage - 9, 200};
      return FMultiBarCodeDraw(dc, &r, kTypeItf14, "12345678901231123457", nullptr, e);
    });
    out["postnet" + at] = fingerprint(route, [](gdi::DeviceContext* dc, uint16_t* e) {
      BarCodeRect r{11, 17, kPage - 9, 200};
      return FUspBarCodeDraw(dc, &r, "123456789", nullptr, e);
    });
    out["fim" + at] = fingerprint(route, [](gdi::DeviceContext* dc, uint16_t* e) {
      BarCodeRect r{11, 17, 300, 200};
      return FFIMDraw(dc, &r, 1, nullptr, e);
    });
    for (int32_t module : {1, 2}) {
      std::string m = "/" + std::to_string(module) + "px" + at;
      out["qr" + m] = fingerprint(route, [&](gdi::DeviceContext* dc, uint16_t* e) {
        return draw_qr(dc, module, 0, 0, e);
      });
    }
    out["pdf417" + at] = fingerprint(route, [](gdi::DeviceContext* dc, uint16_t* e) {
      BarCodeRect r{11, 17, kPage - 9, 300};
      return F2DPDF417CodeDraw(dc, &r, "PDF417 fingerprint 0123456789", nullptr, e);
    });
    out["maxicode" + at] = fingerprint(route, [](gdi::DeviceContext* dc, uint16_t* e) {
      BarCodeRect r{11, 17, 300, 300};
      return F2DMaxiCodeDraw(dc, &r, "MAXICODE FINGERPRINT", nullptr, e);
    });
  }
  // QR Code turned, without its quiet zone, of modules wider than tall and
  // cut by one clipping rectangle.
  for (int32_t module : {1, 2, 3})
    for (int32_t rotation : {90, 180, 270})
      out["qr/" + std::to_string(module) + "px/" + std::to_string(rotation) + "/plain"] =
          fingerprint(Route::kPlain, [&](gdi::DeviceContext* dc, uint16_t* e) {
            return draw_qr(dc, module, rotation, k2DFlagRotation, e);
          });
  // The plain drawing is held beside the two clipped ones, so a mismatch shows whether the symbol
  // itself changed or only its clipping.
  for (Route route : {Route::kPlain, Route::kCut, Route::kClipped})
    out["qr-no-quiet/2px/" + std::string(route_name(route))] =
        fingerprint(route, [&](gdi::DeviceContext* dc, uint16_t* e) {
          return draw_qr(dc, 2, 0, k2DFlagNoQuietZone, e);
        });
  out["qr/2px/cut"] = fingerprint(Route::kCut, [&](gdi::DeviceContext* dc, uint16_t* e) {
    return draw_qr(dc, 2, 0, 0, e);
  });
  // With 5 by 3 modules, a turn that swaps width and height gives other pixels than one that does
  // not; square modules could not tell them apart.
  out["qr-wide/90/plain"] = fingerprint(Route::kPlain, [&](gdi::DeviceContext* dc, uint16_t* e) {
    std::string qr = "WIDE MODULES";
    TwoDCodeItem item{0, int32_t(qr.size()), reinterpret_cast<const uint8_t*>(qr.data())};
    TwoDCodeOptions o{};
    o.flags = k2DFlagModuleSize | k2DFlagRotation;
    o.module_width = 5;
    o.module_height = 3;
    o.rotation = 90;
    BarCodeRect r{11, 17, kPage - 9, kPage - 13};
    return F2DCodeDraw(dc, &r, 2, 1, &item, &o, e);
  });
  return out;
}

// Used for both writing and reading, so an update run replaces the very file that later runs
// compare with.
std::string fingerprint_file() {
  return testing_support::in_source(BARSYMBOLS_TEST_DATA) + "/drawing_fingerprints.txt";
}

TEST(DrawingFingerprints, EveryDrawingPaintsThePixelsItPaintedBefore) {
  std::map<std::string, std::string> now = fingerprints();
  if (std::getenv("BARSYMBOLS_UPDATE_GOLDEN") != nullptr) {
    std::ofstream out(fingerprint_file());
    for (const auto& [key, value] : now) out << key << ' ' << value << '\n';
    // GTEST_SKIP also returns from the test, so nothing is compared with the file just written.
    GTEST_SKIP() << "fingerprints written";
  }
  std::ifstream in(fingerprint_file());
  ASSERT_TRUE(in) << fingerprint_file();
  std::map<std::string, std::string> stored;
  std::string line;
  while (std::getline(in, line)) {
    // The first space ends the key; the value has two spaces of its own. A line without a space
    // would become both key and value, since npos + 1 wraps to 0.
    size_t space = line.find(' ');
    stored[line.substr(0, space)] = line.substr(space + 1);
  }
  // This has to come before the loop, where stored[key] adds an empty entry for each missing key
  // and would hide the difference. It also catches stored keys that no case produces any more.
  EXPECT_EQ(stored.size(), now.size());
  int drawn = 0;
  for (const auto& [key, value] : now) {
    EXPECT_EQ(stored[key], value) << key;
    // A value begins with the entry's result, so '1' marks a drawing that succeeded. For 1566
    // cases the limit below comes to 1409 in integer division.
    drawn += value[0] == '1';
  }
  // Nearly every case draws; the few that do not hold their error codes.
  EXPECT_GT(drawn, int(now.size()) * 9 / 10);
}

}  // namespace
}  // namespace barsymbols
