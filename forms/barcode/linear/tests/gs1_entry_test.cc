// GS1-128, the payment form and Code 39 with a data identifier drawn through
// the linear entries and read back by zbar (zbarimg) and ZXing (ZXingReader).
#include <gtest/gtest.h>

#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;
using testing::run_command;
using testing::zxing_field;

// The data byte for the FNC1 character. At the start it marks the symbol as GS1 and is not part of
// the text read back; between two elements it is read as the separator 0x1D.
const std::string kFnc1 = "\xF0";

// Keeps the "TYPE:" prefix, so callers compare symbology and text at once. An unread page gives an
// empty string.
std::string zbar_text(const std::string& path) {
  std::string out = run_command("zbarimg -q '" + path + "' 2>/dev/null");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// What one call leaves behind. `rect` and `options` are passed in and then hold what the entry
// wrote back, such as the symbol's real width, the module width chosen and the element ratio.
struct Drawn {
  int32_t rc = 0;
  uint16_t error = 0;
  BarCodeRect rect{};
  BarCodeOptions options{};
  std::string path;
};

// Draws into `r` on a white page of `w` x `h` pixels at `dpi` and saves it.
Drawn draw(uint32_t type, const std::string& data, uint32_t flags, int32_t module,
           const std::string& name, int32_t w = 1400, int32_t h = 300, int32_t dpi = 300,
           bool second = false) {
  auto page = testing::white_page(w, h, dpi);
  Drawn d;
  d.rect = {20, 20, w - 20, h - 20};
  // A `module` of 0 leaves the flag out, and the entry then picks the module width that fits the
  // rectangle.
  d.options.flags = flags | (module > 0 ? uint32_t(kFlagModuleWidth) : 0u);
  d.options.module_width = module;
  if (second) {
    BarCodeOptions2 o2{};
    o2.options = d.options;
    d.rc = FBarCodeDraw2Ex(page.get(), &d.rect, type, data.data(), uint32_t(data.size()), &o2,
                           &d.error);
    // The second generation works on the record inside `o2`; without this copy the tests would see
    // the values passed in, not those written back.
    d.options = o2.options;
  } else {
    d.rc = FBarCodeDrawEx(page.get(), &d.rect, type, data.data(), uint32_t(data.size()),
                          &d.options, &d.error);
  }
  d.path = testing::output_path(name + ".png");
  // The page is saved even when the call failed, so callers check `rc` before they trust what a
  // reader says.
  page->save_png(d.path);
  return d;
}

TEST(Gs1Entries, ReadAsGs1WithTheElementString) {
  struct Case { std::string data; bool second; uint32_t flags; std::string bytes, name; } cases[] = {
      {kFnc1 + "0112345678901231" "10ABC", false, 0, "011234567890123110ABC", "gs1-first"},
      {kFnc1 + "10ABC" + kFnc1 + "17991231", true, 0, "10ABC\x1d" "17991231", "gs1-second"},
      {kFnc1 + "99AB12", true, kFlagGs1LegacyTable | kFlagRotation, "99AB12", "gs1-legacy"},
  };
  for (const auto& c : cases) {
    // kFlagAddCheck matters here: without it the last data character would be taken as the check
    // character and would be missing from the text read back.
    Drawn d = draw(kTypeGs1_128, c.data, c.flags | kFlagAddCheck, 2, c.name, 1400, 300, 300,
                   c.second);
    ASSERT_EQ(d.rc, 1) << c.name << " error " << d.error;
    // "]C1" is the standard identifier for Code 128 with FNC1 in first position; plain Code 128
    // would give "]C0".
    EXPECT_EQ(zxing_field(d.path, "Identifier"), "]C1") << c.name;
    // The bytes are compared, not the text, because the separator 0x1D is not printable. "10"
    // followed by a separator becomes "31 30 1D".
    std::string hex = zxing_field(d.path, "Bytes"), want;
    for (char ch : c.bytes) {
      char b[4];
      // The cast to uint8_t comes first so that a byte above 0x7F would not be sign-extended into
      // eight hex digits. The buffer just holds two digits, the blank and the ending zero.
      std::snprintf(b, sizeof b, "%02X ", unsigned(uint8_t(ch)));
      want += b;
    }
    want.pop_back();
    EXPECT_EQ(hex, want) << c.name;
    std::string zbar = zbar_text(d.path);
    EXPECT_EQ(zbar.rfind("CODE-128:", 0), 0u) << zbar;
  }
}

// "5ABC" begins with no known application identifier. That affects the printed line, not the bars,
// so the call succeeds and the data is read back whole.
TEST(Gs1Entries, DataMatchingNoRowIsDrawnWithoutError) {
  Drawn d = draw(kTypeGs1_128, kFnc1 + "5ABC", kFlagAddCheck, 2, "gs1-no-row");
  EXPECT_EQ(d.rc, 1);
  EXPECT_EQ(zxing_field(d.path, "Text"), "5ABC");
}

// "91" and 41 more digits, 43 in all; the check digit is the 44th. Weighted 3 and 1 from the
// right, the digits sum to 3 * 110 + 81 = 411, so the check digit is 9.
const std::string kPayment41 = "91" "12345678901234567890123456789012345678901";

TEST(PaymentEntries, ReadAndWithinSixtyMillimetres) {
  for (int32_t dpi : {300, 600, 1200}) {
    // 25400 is the number of micrometres in an inch. At 300 dpi the limit is 708 pixels (708.66
    // cut down), and `quiet` is 30 pixels for each side.
    int32_t limit = dpi * 60000 / 25400, quiet = dpi * 5080 / 25400 / 2;
    // The rectangle is then wider than the limit (1022 against 708 pixels at 300 dpi), so it is
    // the 60 mm rule that bounds the symbol, not the rectangle.
    int32_t w = limit * 3 / 2;
    Drawn d = draw(kTypeGs1_128Payment, kPayment41, kFlagAddCheck, 0,
                   "payment-" + std::to_string(dpi), w, dpi, dpi);
    ASSERT_EQ(d.rc, 1) << dpi << " error " << d.error;
    int32_t full = d.rect.right - d.rect.left;
    EXPECT_LE(full, limit) << dpi;
    // The lower bound catches a symbol made smaller than it needs to be. At 300 dpi the symbol has
    // 288 modules and 60 quiet pixels: 2-pixel modules give 636, within 531 to 708, while 1-pixel
    // modules give 348 and 3-pixel modules 924.
    EXPECT_GE(full, limit * 3 / 4) << dpi;
    auto page = testing::white_page(w, dpi, dpi);
    gdi::Bitmap* drawn = gdi::load_png_bitmap(d.path);
    ASSERT_NE(drawn, nullptr);
    int32_t first = -1, last = -1;
    // Row 40 lies 20 rows below the rectangle's top and has to cross the bars, not the text. The
    // first and last black pixels there mark where the quiet zones end.
    for (int32_t x = 0; x < drawn->width(); ++x)
      if (drawn->pixel(x, 40) == gdi::kBlack) {
        if (first < 0) first = x;
        last = x;
      }
    gdi::delete_object(drawn);
    EXPECT_GE(first - d.rect.left, quiet) << dpi;
    EXPECT_LE(last - d.rect.left + 1, full - quiet) << dpi;
    if (dpi == 300) {
      // The data has no FNC1 byte, yet the symbol reads as GS1: the payment form puts the
      // character in itself.
      EXPECT_EQ(zxing_field(d.path, "Identifier"), "]C1");
      // The check digit of the 43 digits completes the 44.
      EXPECT_EQ(zxing_field(d.path, "Text"), kPayment41 + "9");
      // The caller did not set this flag, so it must not show up in the options handed back.
      EXPECT_EQ(d.options.flags & kFlagVerifyCheck, 0u);
    }
  }
}

TEST(PaymentEntries, FailuresAndSizes) {
  auto page = testing::white_page(100, 100, 300);
  // The order of the checks shows in the codes: "9" is far too short but reports the prefix, so
  // the prefix is looked at before the length. 42 and 46 digits then fail on length.
  struct Case { std::string data; int32_t module; BarCodeRect rect; uint16_t want; } cases[] = {
      {"92" + kPayment41.substr(2) + "0", 0, {0, 0, 800, 200}, kErrPaymentPrefix},
      {"9", 0, {0, 0, 800, 200}, kErrPaymentPrefix},
      {kPayment41.substr(0, 20) + "A" + kPayment41.substr(21), 0, {0, 0, 800, 200}, kErrCharacter},
      {kPayment41.substr(0, 42), 0, {0, 0, 800, 200}, kErrLength},
      {kPayment41 + "123", 0, {0, 0, 800, 200}, kErrLength},
      {kPayment41, 0, {0, 0, 800, 0}, kErrPostalRange},
      {kPayment41, 3, {0, 0, 2000, 200}, kErrPostalRange},  // 3-pixel modules exceed 60 mm
  };
  for (const auto& c : cases) {
    BarCodeOptions o{};
    o.flags = kFlagAddCheck | (c.module ? uint32_t(kFlagModuleWidth) : 0u);
    o.module_width = c.module;
    BarCodeRect r = c.rect;
    uint16_t e = 0;
    EXPECT_EQ(FBarCodeDrawEx(page.get(), &r, kTypeGs1_128Payment, c.data.data(),
                             uint32_t(c.data.size()), &o, &e), 0) << c.data;
    EXPECT_EQ(e, c.want) << c.data;
  }
  // The size entry measures the same symbol; the modulo 103 character is
  // one more value of 11 modules.
  BarCodeOptions o{};
  o.flags = kFlagModuleWidth;
  o.module_width = 2;
  uint16_t e = 0;
  int32_t plain = FGetBarCodeSize(page.get(), kTypeGs1_128Payment, kPayment41.c_str(), &o, &e);
  o.flags |= kFlagAddCheck;
  int32_t checked = FGetBarCodeSize(page.get(), kTypeGs1_128Payment, kPayment41.c_str(), &o, &e);
  EXPECT_EQ(checked - plain, 22);
  // 24 values of 11 modules are Start C, FNC1 and 22 digit pairs; the stop pattern has 13. That is
  // 277 modules of 2 pixels plus two quiet zones of 30 pixels, 614 in all.
  EXPECT_EQ(plain, (24 * 11 + 13) * 2 + 2 * 30);
}

// Turned symbols still read; a given bar height in a low rectangle shrinks
// the two lines instead of refusing.
TEST(PaymentEntries, RotationsAndALowRectangle) {
  for (int32_t rotation : {90, 180, 270}) {
    auto page = testing::white_page(1000, 1000, 300);
    // The 960-pixel square leaves room for the 708-pixel limit in both directions, so the same
    // rectangle serves every angle.
    BarCodeRect r{20, 20, 980, 980};
    BarCodeOptions o{};
    o.flags = kFlagAddCheck | kFlagRotation;
    o.rotation = rotation;
    uint16_t e = 0;
    ASSERT_EQ(FBarCodeDrawEx(page.get(), &r, kTypeGs1_128Payment, kPayment41.data(),
                             uint32_t(kPayment41.size()), &o, &e), 1) << rotation;
    std::string path = testing::output_path("payment-" + std::to_string(rotation) + ".png");
    page->save_png(path);
    EXPECT_EQ(zxing_field(path, "Text"), kPayment41 + "9") << rotation;
  }
  auto page = testing::white_page(1000, 200, 300);
  BarCodeRect r{20, 20, 980, 130};
  BarCodeOptions o{};
  o.flags = kFlagAddCheck | kFlagBarHeight;
  o.bar_height = 100;
  uint16_t e = 0;
  ASSERT_EQ(FBarCodeDrawEx(page.get(), &r, kTypeGs1_128Payment, kPayment41.data(),
                           uint32_t(kPayment41.size()), &o, &e), 1);
  EXPECT_GT(r.bottom - r.top, 100);
  // The rectangle is 110 pixels high and the bars take 100, which leaves about 10 for both text
  // lines. The bound allows 2 pixels beyond the rectangle, and the check before it proves that the
  // lines still get some height.
  EXPECT_LE(r.bottom - r.top, 110 + 2);
}

TEST(Code39DataIdEntries, ReadByBothReaders) {
  // The lenient form leaves lower-case letters and the bytes 0xB1 and 0xB2 out of the bars but
  // keeps the blanks around them, so "ZAB cd EF" is read with two blanks in a row.
  struct Case { uint32_t type; std::string data, read, name; } cases[] = {
      {kTypeCode39DataIdStrict, "1PAB-12", "1PAB-12", "c39di-strict"},
      {kTypeCode39DataIdLenient, "ZAB cd EF", "ZAB  EF", "c39di-lenient"},
      {kTypeCode39DataIdLenient, "3N1 \xB1\xB2 X", "3N1  X", "c39di-katakana"},
  };
  for (const auto& c : cases) {
    Drawn d = draw(c.type, c.data, 0, 2, c.name);
    ASSERT_EQ(d.rc, 1) << c.name << " error " << d.error;
    EXPECT_EQ(zbar_text(d.path), "CODE-39:" + c.read) << c.name;
    EXPECT_EQ(zxing_field(d.path, "Text"), c.read) << c.name;
    // The high byte is the narrow width and the low byte the wide one: 2 pixels and three times
    // that, 6.
    EXPECT_EQ(d.options.element_ratio, 0x0206) << c.name;
  }
  // Turned, the lenient form's shorter bars are shifted to the reading
  // start.
  for (int32_t rotation : {90, 180, 270}) {
    auto page = testing::white_page(700, 700, 300);
    BarCodeRect r{20, 20, 680, 680};
    BarCodeOptions o{};
    o.flags = kFlagModuleWidth | kFlagRotation;
    o.module_width = 2;
    o.rotation = rotation;
    uint16_t e = 0;
    ASSERT_EQ(FBarCodeDraw(page.get(), &r, kTypeCode39DataIdLenient, "ZAB cd EF", &o, &e), 1);
    std::string path = testing::output_path("c39di-" + std::to_string(rotation) + ".png");
    page->save_png(path);
    EXPECT_EQ(zbar_text(path), "CODE-39:ZAB  EF") << rotation;
  }
}

TEST(Code39DataIdEntries, LenientFormIsSizedForTheWholeData) {
  auto page = testing::white_page(100, 100, 300);
  BarCodeOptions o{};
  o.flags = kFlagModuleWidth;
  o.module_width = 3;
  uint16_t e = 0;
  // The bars of the lenient symbol carry two characters fewer than the strict one's, yet both
  // sizes must be equal, because the width is reckoned from all nine characters.
  int32_t lenient = FGetBarCodeSize(page.get(), kTypeCode39DataIdLenient, "ZAB cd EF", &o, &e);
  int32_t strict = FGetBarCodeSize(page.get(), kTypeCode39DataIdStrict, "ZAB CD EF", &o, &e);
  EXPECT_GT(lenient, 0);
  EXPECT_EQ(lenient, strict);
  // Fitted to a rectangle, both take the same module width.
  Drawn a = draw(kTypeCode39DataIdLenient, "ZAB cd EF", 0, 0, "c39di-fit-lenient");
  Drawn b = draw(kTypeCode39DataIdStrict, "ZAB CD EF", 0, 0, "c39di-fit-strict");
  EXPECT_EQ(a.options.module_width, b.options.module_width);
  EXPECT_EQ(a.rect.right - a.rect.left, b.rect.right - b.rect.left);
}

TEST(Code39DataIdEntries, IdentifierRules) {
  auto page = testing::white_page(600, 200, 300);
  // `want` is the error code, with 0 for a symbol that is drawn. A lower-case letter straight
  // after "3N" is refused, while "3N1 ab" passes; 0xE0 is refused although 0xB1 is accepted in the
  // reader test.
  struct Case { uint32_t type; std::string data; uint16_t want; } cases[] = {
      {kTypeCode39DataIdStrict, "1Pab", kErrCharacter},
      {kTypeCode39DataIdStrict, "Q12", kErrCharacter},
      {kTypeCode39DataIdStrict, "3N12", 0},
      {kTypeCode39DataIdLenient, "3Na1", kErrCharacter},
      {kTypeCode39DataIdLenient, "3N", 0},
      {kTypeCode39DataIdLenient, "3N1 ab", 0},
      {kTypeCode39DataIdLenient, "Z\x01", kErrCharacter},
      {kTypeCode39DataIdLenient, "Zab\xE0", kErrCharacter},
  };
  for (const auto& c : cases) {
    BarCodeRect r{10, 10, 590, 190};
    uint16_t e = 0;
    // Null options are allowed and leave everything to the defaults.
    int32_t rc = FBarCodeDrawEx(page.get(), &r, c.type, c.data.data(),
                                uint32_t(c.data.size()), nullptr, &e);
    EXPECT_EQ(rc, c.want == 0 ? 1 : 0) << c.data;
    EXPECT_EQ(e, c.want) << c.data;
  }
}

// The line stands above the bars, starting where they start.
TEST(Code39DataIdEntries, LineIsLeftAlignedAboveTheBars) {
  Drawn d = draw(kTypeCode39DataIdStrict, "1PAB-12", 0, 2, "c39di-line");
  ASSERT_EQ(d.rc, 1);
  gdi::Bitmap* page = gdi::load_png_bitmap(d.path);
  ASSERT_NE(page, nullptr);
  auto first_black = [&](int32_t y) {
    for (int32_t x = 0; x < page->width(); ++x)
      if (page->pixel(x, y) == gdi::kBlack) return x;
    return -1;
  };
  // The text stands on top, so a row just above the bottom edge crosses bars alone and gives their
  // left edge.
  int32_t bottom_row = d.rect.bottom - 2, bars_left = first_black(bottom_row);
  int32_t text_left = page->width();
  for (int32_t y = d.rect.top; y < d.rect.top + 40; ++y) {
    int32_t x = first_black(y);
    // A glyph's leftmost pixel is not on every row, hence the minimum over 40 rows. If no row had
    // a black pixel, `text_left` would stay at the page width and fail the last check.
    if (x >= 0) text_left = std::min(text_left, x);
  }
  gdi::delete_object(page);
  EXPECT_GE(text_left, bars_left);
  EXPECT_LT(text_left - bars_left, 12);  // within the "(" glyph's bearing (cells are 24 wide)
}

// Wide elements above 255 device units keep their width (1200 dpi, 100-pixel
// modules); the reported ratio keeps its two 8-bit fields.
TEST(Code39DataIdEntries, LargeModulesKeepTheirWidths) {
  auto page = testing::white_page(8400, 120, 1200);
  BarCodeRect r{0, 0, 8400, 120};
  BarCodeOptions o{};
  o.flags = kFlagModuleWidth | kFlagNoText | kFlagBarsOnly;
  o.module_width = 100;
  uint16_t e = 0;
  ASSERT_EQ(FBarCodeDraw(page.get(), &r, kTypeCode39DataIdStrict, "1PA", &o, &e), 1) << e;
  // 300 is 0x12C, so its low byte 0x2C is what remains in the ratio: 0x642C. The drawn width must
  // therefore not be taken back from this field.
  EXPECT_EQ(o.element_ratio, uint16_t((100 << 8) | (300 & 0xFF)));
  std::vector<int32_t> runs = testing::runs_along_row(*page, 60);
  ASSERT_FALSE(runs.empty());
  for (int32_t run : runs) EXPECT_TRUE(run == 100 || run == 300) << run;
  // Five characters, the start and stop marks included, have three wide elements each. Together
  // with the four narrow gaps they take 5 * 1500 + 4 * 100 = 7900 pixels, which fits the
  // 8400-pixel page.
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 300), 5 * 3);
}

}  // namespace
}  // namespace barsymbols
