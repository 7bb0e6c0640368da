// Bar code commands 66 and 67 on the printer device, with a recording
// library bound as modules 20 and 21: the option records and rectangles the
// device hands over, the session's defaults, the refused items, and every
// failure with the first kept error.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>

#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/printer/tests/barcode_items.h"
#include "forms/engine/printer/tests/barcode_recorder.h"
#include "forms/engine/printer/tests/drawing_fixture.h"
#include "platform/os/libraries/dynamic_library.h"
#include "testing/scoped_env.h"

namespace engine_testing {
namespace {

using formengine::status_of;
using testing_support::ScopedEnv;

// The low two bytes are the characters "9K": 0x39 is '9' and 0x4B is 'K'. An item the device turns
// down keeps this code in the context while the command itself still returns 0.
constexpr uint32_t kRefused = 0x02B0394B;

// Reaches the recorder inside a library that is already loaded. Returns null when no library of
// that name is loaded or when it lacks the entry, so call it only after the binding has succeeded.
BarRecorderState* recorder(const char* name) {
  void* library = platform::os::loaded_library(name);
  if (library == nullptr) return nullptr;
  auto* entry = platform::os::find_entry<BarRecorderState* (*)()>(library, "bar_recorder_state");
  // The entry is called after this release, so the device's own binding must still hold the
  // library at that point.
  platform::os::free_library(library);
  return entry != nullptr ? entry() : nullptr;
}

// Rebuilds an option record from the recorded bytes. The copy is held to the shorter of the two
// sizes: a short recording leaves the remaining fields zero, and a longer one is read only as far
// as Record goes.
template <typename Record>
Record options_of(const RecordedBarCall& call) {
  Record r{};
  std::memcpy(&r, call.options.data(), std::min(sizeof r, call.options.size()));
  return r;
}

// Fixture for both commands. The two recorders are fetched on first use and kept for the rest of
// the test; the helpers encode an item, run the command and pick the recorded library calls apart.
class PrinterBarcode : public DrawingDeviceTest {
 public:
  // For the failure rows' set-up.
  formengine::WinDevtbl& device() { return dev_; }
  // The edition selects the library names. With 5 the recording libraries are found; the failure
  // tests use 6, for which binding ends in error 126.
  void use_edition(uint8_t edition) { session_->module->edition = edition; }
  formengine::BarDefaults& defaults() { return settings().bars; }

 protected:
  // The base set-up must come first, because the image, the session and the device adjusted here
  // belong to it.
  void SetUp() override {
    DrawingDeviceTest::SetUp();
    use_image(3000, 3000);
    session_->module->edition = 5;  // the recording libraries' names
    dev_.current_x = 7200;          // one inch from the corner: pixel 600
    dev_.current_y = 7200;
    // Positions and widths count 7200 to the inch, so this is two inches, or 1200 pixels at 600
    // dpi.
    session_->work.fld_width = 14400;
  }
  void TearDown() override {
    // The libraries go before the base class takes down the device that holds their handles.
    formengine::release_bar_libraries(&dev_);
    DrawingDeviceTest::TearDown();
  }
  // The recorder of module 20 (bound by the first command), emptied.
  BarRecorderState& bars() {
    // Binding runs once per test, and the reset after it removes whatever the binding recorded or
    // an earlier test left. The device context is handed over so that recorded calls can be told
    // apart as device or memory context calls.
    if (bars_ == nullptr) {
      uint32_t error = 0;
      EXPECT_EQ(zqfwr036_barcd(&ctx_, &dev_, &error), 0);
      bars_ = recorder("zq05barsymbols");
      bars_->reset();
      bars_->device_dc = dc_;
    }
    return *bars_;
  }
  // Same scheme for module 21, with its own recorder, so calls to the postal library never show up
  // in the list of bars(). It binds directly through bind_postal_library and not through a
  // command.
  BarRecorderState& postal() {
    if (postal_ == nullptr) {
      uint32_t error = 0;
      const char* label = nullptr;
      EXPECT_EQ(formengine::bind_postal_library(&dev_, &error, &label), 0);
      postal_ = recorder("zq05postalbars");
      postal_->reset();
      postal_->device_dc = dc_;
    }
    return *postal_;
  }
  // Runs command 66 on the encoded item. The result alone does not show success, since refused
  // items and library failures also return 0; look at kept() as well.
  int32_t basic(const BasicBar& item) {
    const auto b = item.bytes();
    return zqfwr049_wrbcd(&ctx_, ditbl_, &dev_, b.data(), static_cast<uint32_t>(b.size()));
  }
  // Runs command 67 on the encoded item, with the same meaning of the result as basic().
  int32_t extended(const ExtendedBar& item) {
    const auto b = item.bytes();
    return zqfwr030_wrrbc(&ctx_, ditbl_, &dev_, b.data(), static_cast<uint32_t>(b.size()));
  }
  // The last call of an entry on the device's own context.
  RecordedBarCall drawn(const std::string& entry) {
    // Searches from the newest call backwards and skips trials in a memory context. The call is
    // returned by value, so it stays usable after the list is cleared; when nothing matches, the
    // test fails and an empty call comes back.
    for (auto it = bars_calls().rbegin(); it != bars_calls().rend(); ++it)
      if (it->entry == entry && !it->memory_dc) return *it;
    ADD_FAILURE() << "no " << entry << " on the device";
    return {};
  }
  std::vector<RecordedBarCall>& bars_calls() { return bars().calls; }
  // The code of the first error kept in the context. It is separate from ctx_.primary, which stays
  // at success when only a bar code could not be drawn.
  uint32_t kept() const { return ctx_.kept.code; }

  // Null until bars() or postal() has run, so code that uses these pointers directly must call
  // those first.
  BarRecorderState* bars_ = nullptr;
  BarRecorderState* postal_ = nullptr;
};

TEST_F(PrinterBarcode, BasicItemOfKind3TakesTheDefaultWidthAndTheHeightTable) {
  // Must come before the command. Otherwise drawn() would be the first to call bars(), whose reset
  // would wipe the call just recorded.
  bars();
  ASSERT_EQ(basic(BasicBar{}), 0);
  const RecordedBarCall call = drawn("FBarCodeDraw2");
  EXPECT_EQ(call.type, barsymbols::kTypeEan1);
  EXPECT_EQ(call.data, "4901234567894");
  // 18/1440 inch at 600 dpi is 7 pixels; 72/100 inch is 432 pixels; the
  // corner one pixel before the position, the width that of command 6.
  const auto o = options_of<BarCodeOptions2>(call);
  // 18 * 600 / 1440 is 7.5, which is cut to 7 and not rounded up.
  EXPECT_EQ(o.options.module_width, 7);
  EXPECT_EQ(o.options.flags, 0x8A000000u | barsymbols::kFlagAddCheck | barsymbols::kFlagQuietZonesCount);
  EXPECT_EQ(call.rect.left, 599);
  EXPECT_EQ(call.rect.top, 599);
  EXPECT_EQ(call.rect.right, 599 + 1200);
  EXPECT_EQ(call.rect.bottom, 599 + 432);
  EXPECT_EQ(status_of(kept()), formengine::kSuccess);
}

// Results are in hundredths of an inch. A height given in the item wins: 7200 becomes 100, and
// 18360 becomes 255, the most a byte can hold. With height 0 the value is looked up from the
// module width, the kind and the resolution; module width 24 of kind 3 gives 93 at 600 dpi but 104
// at 180.
TEST_F(PrinterBarcode, HeightTable) {
  struct Row {
    int32_t height, dpi, m;
    uint8_t kind, expected;
  };
  const Row rows[] = {{0, 600, 18, 3, 72}, {0, 600, 9, 2, 90}, {0, 600, 16, 1, 60}, {0, 600, 12, 2, 62},
                      {0, 600, 24, 3, 93},  {0, 180, 24, 3, 104}, {0, 180, 24, 2, 130}, {0, 600, 27, 4, 75},
                      {0, 600, 30, 2, 144}, {0, 600, 31, 3, 138}, {0, 600, 31, 5, 90}, {7200, 600, 18, 3, 100},
                      {18360, 600, 18, 3, 255}};
  for (const Row& r : rows)
    EXPECT_EQ(zqfwr_BarHeight(r.height, r.dpi, r.m, r.kind), r.expected) << r.height << " " << r.dpi << " " << r.m;
}

// The ratio is reduced first, so 2:6 becomes 1:3 and is packed as 0x0103, narrow term in the high
// byte. The module width is then cut to a multiple of the narrow term, but never below one
// multiple: 5 pixels become 4 under 2:5, stay 5 under 1:3, and rise to 8 under 8:9.
TEST_F(PrinterBarcode, SessionRatioIsReducedAndHoldsTheModuleWidthToItsNarrowTerm) {
  struct Row {
    uint16_t narrow, wide;
    int32_t module_width;  // 1/7200 inch
    uint16_t ratio_word;
    int32_t pixels;
  };
  // 60/7200 inch is 12/1440 inch: 5 pixels at 600 dpi.
  const Row rows[] = {{2, 6, 60, 0x0103, 5}, {2, 5, 60, 0x0205, 4}, {3, 3, 60, 0x0101, 5}, {4, 9, 60, 0x0409, 4},
                      {8, 9, 60, 0x0809, 8}};
  for (const Row& r : rows) {
    // drawn() takes the newest call, so clearing makes sure a row that draws nothing cannot pass
    // on the call of the row before.
    bars().calls.clear();
    defaults().ratio[0] = r.narrow;
    defaults().ratio[1] = r.wide;
    BasicBar item;
    item.kind = 1;
    item.data = "A123456B";
    item.module_width = r.module_width;
    ASSERT_EQ(basic(item), 0);
    const auto o = options_of<BarCodeOptions2>(drawn("FBarCodeDraw2"));
    EXPECT_EQ(o.options.element_ratio, r.ratio_word) << r.narrow << ":" << r.wide;
    EXPECT_EQ(o.options.module_width, r.pixels) << r.narrow << ":" << r.wide;
    EXPECT_NE(o.options.flags & barsymbols::kFlagElementRatio, 0u);
  }
}

TEST_F(PrinterBarcode, InvalidRatiosAreRefusedAndNothingIsDrawn) {
  // A zero narrow term, a wide term below the narrow one, and terms that are too large. 100:120
  // would reduce to 5:6, so its refusal comes from the terms as given, before any reduction.
  const std::pair<uint16_t, uint16_t> session[] = {{0, 3}, {5, 4}, {100, 120}};
  for (const auto& [narrow, wide] : session) {
    // Only the first error is kept, so without this each later row would see the code of the first
    // one.
    Zqccm_ErrInit(&ctx_);
    bars().calls.clear();
    defaults().ratio[0] = narrow;
    defaults().ratio[1] = wide;
    BasicBar item;
    item.kind = 4;
    item.data = "CODE39";
    EXPECT_EQ(basic(item), 0);
    EXPECT_EQ(kept(), kRefused) << narrow << ":" << wide;
    EXPECT_TRUE(bars().of("FBarCodeDraw2").empty());
  }
  // No session ratio from the loop above is left over, so the rows below turn on the ratio carried
  // by the item itself.
  defaults().ratio[0] = defaults().ratio[1] = 0;
  // 1:100 is in order and has a small narrow term, so it shows that the wide term has a limit of
  // its own.
  const uint8_t item_ratios[][2] = {{0, 3}, {5, 4}, {100, 120}, {1, 100}};
  for (const auto& ratio : item_ratios) {
    Zqccm_ErrInit(&ctx_);
    bars().calls.clear();
    ExtendedBar item;
    item.code = 6;
    item.data = "123456";
    item.ratio_narrow = ratio[0];
    item.ratio_wide = ratio[1];
    EXPECT_EQ(extended(item), 0);
    EXPECT_EQ(kept(), kRefused) << int{ratio[0]} << ":" << int{ratio[1]};
    EXPECT_TRUE(bars().of("FBarCodeDraw2").empty());
  }
}

TEST_F(PrinterBarcode, ExtendedLinearOptions) {
  // Each row changes a default item. Bits in set must be present and bits in clear absent; other
  // bits are not looked at.
  struct Row {
    const char* what;
    std::function<void(ExtendedBar&)> item;
    uint32_t set, clear;  // option bits
    // Zero in module_width, gap or ratio_word means "not checked" for that row, whereas the angle
    // is compared in every row.
    int32_t module_width, gap, angle;
    uint16_t ratio_word;
  };
  // Widths and gaps are in 1/7200 inch, so at 600 dpi 120 gives 10 pixels and a gap of 240 gives
  // 20. A ratio of 25 tenths is 25:10, reduced to 2:5, which holds a width of 5 pixels to 4. Item
  // rotation 1 reaches the library as 270 degrees and 3 as 90.
  const Row rows[] = {
      {"Code 128 with the library's width", [](ExtendedBar&) {},
       barsymbols::kFlagAddCheck | barsymbols::kFlagQuietZonesCount, barsymbols::kFlagModuleWidth, 0, 0, 0, 0},
      {"Code 39 at 90 degrees, width and gap by the vertical resolution",
       [](ExtendedBar& i) { i.code = 4; i.data = "ABC"; i.rotation = 3; i.module_width = 120; i.gap = 240; },
       barsymbols::kFlagModuleWidth | barsymbols::kFlagAtOrigin | barsymbols::kFlagCharacterGap |
           barsymbols::kFlagRotation | barsymbols::kFlagBarsOnly | barsymbols::kFlagAddStartStop,
       0, 10, 20, 90, 0},
      {"NW-7 with a gap clears the gap-in-pattern bit",
       [](ExtendedBar& i) { i.code = 1; i.data = "A12B"; i.module_width = 60; i.gap = 120; },
       barsymbols::kFlagCharacterGap, barsymbols::kFlagGapInPattern | barsymbols::kFlagAddCheck, 5, 10, 0, 0},
      {"ratio tenths 25 is 2:5, the width held to 4",
       [](ExtendedBar& i) { i.code = 6; i.data = "1234"; i.module_width = 60; i.ratio_tenths = 25; },
       barsymbols::kFlagElementRatio, 0, 4, 0, 0, 0x0205},
      {"text off", [](ExtendedBar& i) { i.module_width = 60; i.text_mode = 1; }, 0, barsymbols::kFlagBarsOnly, 5, 0,
       0, 0},
      {"no check digit, no text, hidden check",
       [](ExtendedBar& i) { i.code = 4; i.data = "AB"; i.flags = 0x03; i.options = 0x01; },
       barsymbols::kFlagNoText | barsymbols::kFlagHideCheck, barsymbols::kFlagAddCheck, 0, 0, 0, 0},
      {"GS1-128 with the switch 0", [](ExtendedBar& i) { i.code = 9; i.data = "(01)04912345123459"; },
       barsymbols::kFlagGs1LegacyTable, 0, 0, 0, 0, 0},
      {"at 270 degrees", [](ExtendedBar& i) { i.rotation = 1; }, barsymbols::kFlagRotation, 0, 0, 0, 270, 0},
  };
  for (const Row& r : rows) {
    bars().calls.clear();
    ExtendedBar item;
    r.item(item);
    ASSERT_EQ(extended(item), 0) << r.what;
    const auto& calls = bars().calls;
    ASSERT_FALSE(calls.empty()) << r.what;
    // Takes the newest call whatever its entry, because the entry used for a linear symbol depends
    // on the item. Only the leading BarCodeOptions2 part of the options is read.
    const auto o = options_of<BarCodeOptions2>(calls.back());
    EXPECT_EQ(o.options.flags & r.set, r.set) << r.what;
    EXPECT_EQ(o.options.flags & r.clear, 0u) << r.what;
    if (r.module_width != 0) {
      EXPECT_EQ(o.options.module_width, r.module_width) << r.what;
    }
    if (r.gap != 0) {
      EXPECT_EQ(o.options.character_gap, r.gap) << r.what;
    }
    EXPECT_EQ(o.options.rotation, r.angle) << r.what;
    if (r.ratio_word != 0) {
      EXPECT_EQ(o.options.element_ratio, r.ratio_word) << r.what;
    }
    EXPECT_EQ(status_of(kept()), formengine::kSuccess) << r.what;
  }
}

// Widths of this form come in micrometres and are converted to pixels and back. The result is then
// moved by a pixel when the way back does not land on the smaller side of the request, as the
// three cases below show.
TEST_F(PrinterBarcode, MicrometreWidthsOfTheCode39Form) {
  bars();
  ExtendedBar item;
  item.code = 11;
  item.data = "ABC";
  // At 600 dpi 254 µm is 6 pixels, 254 µm back: one less; 200 µm is 4
  // pixels, 169 µm back: kept; 100 µm is 2 pixels, 85 µm back: one more.
  const uint8_t cases[][3] = {{254, 5, 0}, {200, 4, 0}, {100, 3, 0}};
  for (const auto& c : cases) {
    bars().calls.clear();
    item.micrometres[0] = 25;
    item.micrometres[1] = c[0];
    item.micrometres[2] = c[0];
    ASSERT_EQ(extended(item), 0);
    const auto o = options_of<BarCodeOptions2>(drawn("FBarCodeDraw2"));
    // 5 and 3 pixels are not multiples of the narrow term 2, so this form is not held to the ratio
    // the way the session and item ratios are.
    EXPECT_EQ(o.options.module_width, c[1]) << int{c[0]};
    EXPECT_EQ(o.options.element_ratio, 0x0205);
    EXPECT_NE(o.options.flags & barsymbols::kFlagAltGlyphs, 0u);
    EXPECT_NE(o.options.flags & barsymbols::kFlagBarsOnly, 0u);
  }
  // The length asked of the library makes the rectangle.
  const RecordedBarCall call = drawn("FBarCodeDraw2");
  // The right edge is the last pixel of the symbol, hence the added one.
  EXPECT_EQ(call.rect.right - call.rect.left + 1, bars().length);
}

// The add-on digits follow the main data in a single string, 12 digits and then 2, and one request
// carries an option record for each of the two parts.
TEST_F(PrinterBarcode, EanWithAddOnIsDrawnWithTheDigitsAppended) {
  bars();
  ExtendedBar item;
  item.code = 197;
  item.flags = 0x80;
  item.data = "490123456789";
  item.add_on = "12";
  item.options = 0x02;  // at the rectangle's corner: measured by a trial
  ASSERT_EQ(extended(item), 0);
  const RecordedBarCall call = drawn("FMultiBarCodeDraw");
  EXPECT_EQ(call.data, "49012345678912");
  EXPECT_EQ(call.options.size(), 76u);
  const auto request = options_of<formengine::BarCodeMultiRequest>(call);
  EXPECT_EQ(request.word, 0u);
  // Main and add-on symbol are drawn with the same options, so the two records must agree byte for
  // byte.
  EXPECT_EQ(std::memcmp(&request.main, &request.add_on, sizeof request.main), 0);
  EXPECT_NE(request.main.flags & barsymbols::kFlagExtension, 0u);
  // 270/1440 inch at 600 dpi is 112.5 pixels, cut to 112.
  EXPECT_EQ(request.main.extension, 600 * 270 / 1440);
  // Exactly two calls: the trial in the memory context, then the drawing that drawn() found on the
  // device.
  ASSERT_EQ(bars().of("FMultiBarCodeDraw").size(), 2u);
  EXPECT_TRUE(bars().of("FMultiBarCodeDraw")[0].memory_dc);
}

// The 44th character arrives blank and is filled in by the device. The symbol's length is fixed by
// the form and ignores the item's width.
TEST_F(PrinterBarcode, PaymentFormGetsItsCheckDigitAndIsSixtyMillimetresLong) {
  bars();
  // The device has to permit the correction; the failure table has a row where a correction is
  // asked for without this.
  dev_.bars.correction_allowed = 1;
  defaults().correction_value = 2;
  ExtendedBar item;
  item.code = 10;
  item.width = 3600;  // half an inch: the length is the form's
  item.data = std::string("9191234500000000000000000000000000000000000") + " ";
  // Turned by 270 degrees the symbol runs down the page, so its length is then found in the
  // rectangle's height.
  for (uint8_t rotation : {0, 1}) {
    bars().calls.clear();
    item.rotation = rotation;
    ASSERT_EQ(extended(item), 0);
    const RecordedBarCall call = drawn("FBarCodeDraw2");
    EXPECT_EQ(call.data.substr(0, 43), item.data.substr(0, 43));
    const char check = call.data[43];
    int sum = 0;
    // Weights 3 and 1 alternate from the last digit backwards. Here the leading digits 9 1 9 1 2 3
    // 4 5 add up to 27+1+27+1+6+3+12+5 = 82, so the check digit is 8. The outer remainder turns a
    // 10 into 0 when the sum ends in zero.
    for (int i = 42, w = 3; i >= 0; --i, w = 4 - w) sum += (call.data[i] - '0') * w;
    EXPECT_EQ(check, '0' + (10 - sum % 10) % 10);
    // 60 mm is 600 tenths of a millimetre and an inch is 254 of them; adding 127 rounds to the
    // nearest pixel. 360127 / 254 gives 1417.
    const int32_t length = (600 * 600 + 127) / 254;
    const BarCodeRect& r = call.rect;
    EXPECT_EQ(rotation == 0 ? r.right - r.left + 1 : r.bottom - r.top + 1, length);
    const auto o = options_of<BarCodeOptions2>(call);
    EXPECT_EQ(o.correction_mode, 0x80000000u);
    // The session's value 2 is taken off the bars and added to the spaces.
    EXPECT_EQ(o.bar_corrections[0], -2);
    EXPECT_EQ(o.space_corrections[3], 2);
    EXPECT_EQ(o.correction_base, 2);
    EXPECT_EQ(o.options.flags & barsymbols::kFlagBarsOnly, 0u);
  }
}

// The item's code picks the library's kind and its level picks the error correction. For code 217
// the levels 7 and 25 pass unchanged while 40 comes down to 30.
TEST_F(PrinterBarcode, MatrixCodeOptionRecords) {
  bars();
  struct Row {
    uint8_t code, level, count, option_2d, options, rotation;
    // Zero in every row, so nothing is measured and the rectangle is the item's own field. The
    // sized case has its own test.
    uint16_t module_width;
    uint32_t kind, flags;
    int32_t level_percent, position;
  };
  const Row rows[] = {
      {216, 20, 0, 0, 0, 0, 0, 1, 0x40000000, 15, 0},
      {218, 5, 0, 0, 0, 0, 0, 4, 0x40000000, 0, 0},
      {217, 40, 0, 0, 0x02, 2, 0, 2, 0x4800000F, 30, 0},
      {217, 25, 3, 2, 0, 0, 0, 2, 0x60000000, 25, -3},
      {217, 7, 3, 1, 0, 0, 0, 2, 0x60000000, 7, -1},
  };
  for (const Row& r : rows) {
    bars().calls.clear();
    ExtendedBar item;
    item.code = r.code;
    item.level = r.level;
    item.count = r.count;
    item.option_2d = r.option_2d;
    item.options = r.options;
    item.rotation = r.rotation;
    item.module_width = r.module_width;
    item.data = "HELLO";
    ASSERT_EQ(extended(item), 0);
    const RecordedBarCall call = drawn("F2DCodeDraw");
    const auto o = options_of<barsymbols::TwoDCodeOptions>(call);
    EXPECT_EQ(call.type, r.kind) << int{r.code};
    EXPECT_EQ(o.flags, r.flags) << int{r.code} << " level " << int{r.level};
    EXPECT_EQ(o.error_correction, r.level_percent) << int{r.code} << " level " << int{r.level};
    EXPECT_EQ(o.append_position, r.position);
    // An append total has meaning only for a symbol that is one of several, so rows with a count
    // of 0 leave it unchecked.
    if (r.count >= 2) {
      EXPECT_EQ(o.append_total, r.count);
    }
    // No one-pixel reduction: from (600, 600) an inch by three.
    EXPECT_EQ(call.rect.left, 600);
    EXPECT_EQ(call.rect.right, 600 + 1800);
    EXPECT_EQ(call.rect.bottom, 600 + 600);
  }
}

// With a module width the symbol's extent is no longer the field's. The library is asked for the
// size in a memory context, and that answer becomes the rectangle on the device.
TEST_F(PrinterBarcode, MatrixCodeWithAModuleWidthIsMeasured) {
  bars();
  ExtendedBar item;
  item.code = 217;
  item.module_width = 120;  // 10 pixels
  item.rotation = 1;
  item.data = "HELLO";
  ASSERT_EQ(extended(item), 0);
  ASSERT_EQ(bars().of("FGet2DCodeSize").size(), 1u);
  EXPECT_TRUE(bars().of("FGet2DCodeSize")[0].memory_dc);
  const RecordedBarCall call = drawn("F2DCodeDraw");
  const auto o = options_of<barsymbols::TwoDCodeOptions>(call);
  EXPECT_EQ(o.module_width, 10);
  EXPECT_EQ(o.module_height, 10);
  EXPECT_EQ(o.rotation, 270);
  EXPECT_EQ(o.flags & 0x1C000005u, 0x1C000005u);  // size, rotation, no quiet zone, bits 0 and 2
  // These rectangles are plain corner plus size, without the one-pixel reduction of the linear
  // symbols.
  EXPECT_EQ(call.rect.right - call.rect.left, bars().size[0]);
  EXPECT_EQ(call.rect.bottom - call.rect.top, bars().size[1]);
}

// There is no separate size call here: the drawing entry itself runs first in a memory context,
// and the rectangle it leaves is moved to the item's corner for the real drawing.
TEST_F(PrinterBarcode, Pdf417WithAModuleWidthIsTriedInTheWholeMemoryContext) {
  bars().grow = 0;
  ExtendedBar item;
  item.code = 219;
  item.module_width = 36;  // 3 pixels
  item.data = "PDF417 DATA";
  ASSERT_EQ(extended(item), 0);
  const auto calls = bars().of("F2DPDF417CodeDrawEx");
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_TRUE(calls[0].memory_dc);
  EXPECT_EQ(calls[0].rect.left, 0);
  EXPECT_GT(calls[0].rect.right, 1);  // the memory context's width less one
  // Only the width is opened up for the trial; the height is still the item's one inch.
  EXPECT_EQ(calls[0].rect.bottom, 600);
  const auto o = options_of<barsymbols::Pdf417Options>(calls[1]);
  EXPECT_EQ(o.flags, barsymbols::kPdf417Anchor | barsymbols::kPdf417OuterQuiet | barsymbols::kPdf417ModuleWidth);
  EXPECT_EQ(o.module_width, 3);
  // The library's size, at the item's corner.
  EXPECT_EQ(calls[1].rect.left, 600);
  EXPECT_EQ(calls[1].rect.top, 600);
  EXPECT_EQ(calls[1].rect.right - calls[1].rect.left, calls[0].rect.right - calls[0].rect.left);
}

TEST_F(PrinterBarcode, MaxiCodeModesAndRotation) {
  bars();
  // Pairs of item level and library mode. Levels 2 and 3 share mode 2; level 6 is turned down, as
  // the failure table shows.
  const std::pair<uint8_t, int32_t> modes[] = {{2, 2}, {3, 2}, {4, 0}, {5, 1}};
  for (const auto& [level, mode] : modes) {
    bars().calls.clear();
    ExtendedBar item;
    item.code = 220;
    item.level = level;
    item.rotation = 3;
    item.data = "MAXICODE";
    ASSERT_EQ(extended(item), 0);
    const auto calls = bars().of("F2DMaxiCodeDrawEx");
    // Unlike the matrix codes, this one is measured even though the item gives no module width.
    ASSERT_EQ(calls.size(), 2u);  // always measured first
    EXPECT_TRUE(calls[0].memory_dc);
    const auto o = options_of<barsymbols::MaxiCodeOptions>(calls[1]);
    EXPECT_EQ(o.flags, 0x0Fu);
    EXPECT_EQ(o.mode, mode);
    EXPECT_EQ(o.rotation, 90);
  }
}

TEST_F(PrinterBarcode, PostalCodeBlockAndRotationSwitch) {
  postal();
  ExtendedBar item;
  item.code = 209;
  item.flags = 0x08;
  item.data = "1540023316-4-205   ";
  // Rotation, session switch, expected angle. The switch matters for rotations 2 and 3 only: they
  // give 0 and 270 degrees without it, 180 and 90 with it, while rotation 1 is 270 either way.
  const std::tuple<uint8_t, uint8_t, int32_t> rows[] = {{0, 0, 0},   {2, 0, 0},   {2, 1, 180}, {1, 0, 270},
                                                        {3, 0, 270}, {3, 1, 90}, {1, 1, 270}};
  for (const auto& [rotation, sw, angle] : rows) {
    postal().calls.clear();
    item.rotation = rotation;
    defaults().postal_rotation = sw;
    ASSERT_EQ(extended(item), 0);
    const auto calls = postal().of("FDrawPostBarCode");
    ASSERT_EQ(calls.size(), 1u);
    // The recorder keeps the angle in the call's type field for this entry.
    EXPECT_EQ(static_cast<int32_t>(calls[0].type), angle) << int{rotation} << " switch " << int{sw};
    // The blanks that pad the item's data are cut off before the library sees it.
    EXPECT_EQ(calls[0].data, "1540023316-4-205");
    EXPECT_EQ(calls[0].rect.left, 600);
    EXPECT_EQ(calls[0].rect.right, 600 + postal().size[0] - 1);
    EXPECT_EQ(calls[0].rect.bottom, 600 + postal().size[1] - 1);
  }
  // The list was cleared for each row, so this is the call of the last one. The bytes are copied
  // out, since the vector returned by of() is gone after this statement.
  const auto block = postal().of("FDrawPostBarCode")[0].options;
  formengine::PostBarCodeBlock b{};
  std::memcpy(&b, block.data(), std::min(sizeof b, block.size()));
  EXPECT_EQ(b.unit, 90);
  EXPECT_EQ(b.flag, 1);
}

// Both entries take a single 32-bit option word and no larger record.
TEST_F(PrinterBarcode, PostnetAndFacingMarks) {
  bars();
  ExtendedBar item;
  item.code = 210;
  item.data = "12345";
  ASSERT_EQ(extended(item), 0);
  RecordedBarCall call = drawn("FUspBarCodeDraw");
  EXPECT_EQ(options_of<uint32_t>(call), 0x44080000u);
  EXPECT_EQ(call.rect.right - call.rect.left, bars().size[0]);
  // Item flag 0x02 removes bit 0x00080000 from the option word. The list need not be cleared, as
  // drawn() returns the newest call.
  item.flags = 0x02;
  ASSERT_EQ(extended(item), 0);
  EXPECT_EQ(options_of<uint32_t>(drawn("FUspBarCodeDraw")), 0x44000000u);
  // Codes 213 to 215 become types 1 to 3. These marks carry no data, so an empty item is accepted
  // here.
  for (uint8_t code : {213, 214, 215}) {
    item.code = code;
    item.data.clear();
    ASSERT_EQ(extended(item), 0);
    call = drawn("FFIMDraw");
    EXPECT_EQ(call.type, code - 212u);
    EXPECT_EQ(options_of<uint32_t>(call), 0x40000000u);
  }
}

// Items the device cannot draw as given: "9K" kept, nothing handed to the
// library, the job goes on.
TEST_F(PrinterBarcode, BadItemsAreRefused) {
  // Rows supply raw bytes and not items, which allows heads that are cut short. The basic field
  // chooses the command that receives them.
  struct Row {
    const char* what;
    std::function<std::vector<uint8_t>()> bytes;
    bool basic;
  };
  // Several rows sit just past a limit. A module width of 1280/7200 inch is 256/1440, and a height
  // of 72 * 256 is 256 hundredths of an inch; both need nine bits. The literals with a NUL are
  // split in two so that the digits after \0 are not read as part of the octal escape, and their
  // explicit length keeps the NUL in the data.
  const Row rows[] = {
      {"basic length past the data", [] { BasicBar b; b.length = 14; return b.bytes(); }, true},
      {"basic 64 characters", [] { BasicBar b; b.kind = 4; b.data = std::string(64, 'A'); return b.bytes(); }, true},
      {"basic NUL in the data", [] { BasicBar b; b.data = std::string("4901\0" "34567894", 13); return b.bytes(); },
       true},
      {"basic module width beyond 8 bits", [] { BasicBar b; b.module_width = 1280; return b.bytes(); }, true},
      {"basic height beyond 8 bits", [] { BasicBar b; b.height = 72 * 256; return b.bytes(); }, true},
      {"basic head cut short", [] { return BasicBar{}.bytes().size() > 0 ? std::vector<uint8_t>(11, 3)
                                                                        : std::vector<uint8_t>{}; }, true},
      {"extended length past the data", [] { ExtendedBar e; e.length = 8; return e.bytes(); }, false},
      {"extended head cut short", [] { return std::vector<uint8_t>(43, 198); }, false},
      {"add-on of 6 digits", [] { ExtendedBar e; e.code = 197; e.data = "490123456789"; e.flags = 0x80;
                                  // The add-on length is set apart from the text, so the item
                                  // announces six digits while only five were given.
                                  e.add_on = "12345"; e.add_on_length = 6; return e.bytes(); }, false},
      {"rotation 4", [] { ExtendedBar e; e.rotation = 4; return e.bytes(); }, false},
      {"NUL in NW-7 data", [] { ExtendedBar e; e.code = 1; e.data = std::string("A1\0" "2B", 5); return e.bytes(); },
       false},
      {"postal code of 21 characters", [] { ExtendedBar e; e.code = 209; e.data = std::string(21, '1');
                                            return e.bytes(); }, false},
      {"POSTNET of 64 digits", [] { ExtendedBar e; e.code = 211; e.data = std::string(64, '1'); return e.bytes(); },
       false},
  };
  // Both libraries are bound before the loop, so the checks on recorded calls below concern the
  // items alone.
  bars();
  postal();
  for (const Row& r : rows) {
    Zqccm_ErrInit(&ctx_);
    bars().calls.clear();
    postal().calls.clear();
    const auto b = r.bytes();
    const int32_t result = r.basic ? zqfwr049_wrbcd(&ctx_, ditbl_, &dev_, b.data(), static_cast<uint32_t>(b.size()))
                                   : zqfwr030_wrrbc(&ctx_, ditbl_, &dev_, b.data(), static_cast<uint32_t>(b.size()));
    EXPECT_EQ(result, 0) << r.what;
    EXPECT_EQ(kept(), kRefused) << r.what;
    EXPECT_EQ(status_of(ctx_.primary.code), formengine::kSuccess) << r.what;
    // Queries to the library are allowed for a refused item; only entries with "Draw" in their
    // name are ruled out.
    for (const auto& c : bars().calls) EXPECT_EQ(c.entry.find("Draw"), std::string::npos) << r.what;
    EXPECT_TRUE(postal().calls.empty()) << r.what;
  }
}

// One failure and what it must leave behind. The code is the kept error and the detail its value:
// the library's own error, or the system's, such as 8 for the injected faults and 126 for a
// library that cannot be found.
struct FailureRow {
  const char* what;
  // Runs after both libraries are bound, because the first bars() or postal() resets the recorder
  // and would drop the failures registered here.
  std::function<void(PrinterBarcode*, BarRecorderState&, BarRecorderState&)> setup;
  ExtendedBar item;
  uint32_t code;
  uint32_t detail;
  const char* fault = nullptr;  // COBPLAT_FAULT
};

// Builds a changed item inside an expression, so that the constants and table rows below can be
// const and initialised in place.
ExtendedBar with(std::function<void(ExtendedBar&)> change) {
  ExtendedBar e;
  change(e);
  return e;
}

// Registers the error with both recorders, so a row need not say which library owns the entry. It
// strikes in the memory context too, so for an item that is tried first the trial is what fails.
auto fail(const char* entry, uint16_t error) {
  return [=](PrinterBarcode*, BarRecorderState& b, BarRecorderState& p) { b.failing[entry] = p.failing[entry] = error; };
}
// Fails on the device's own context only. The trial passes, and the error of the real drawing can
// be reached for symbols whose trial uses the same entry.
auto fail_on_device(const char* entry, uint16_t error) {
  return [=](PrinterBarcode*, BarRecorderState& b, BarRecorderState&) { b.failing_on_device[entry] = error; };
}
// Found by GoogleTest through the namespace of FailureRow, so a failing row is printed by its
// description and not as raw bytes.
void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.what; }
// For rows whose failure comes from the injected fault or from the item itself.
void nothing(PrinterBarcode*, BarRecorderState&, BarRecorderState&) {}

// These constants must stay above kFailures: objects of one source file are initialised from top
// to bottom, and the table copies them.
const ExtendedBar kCorner = with([](ExtendedBar& e) { e.options = 0x02; });  // measured by a trial
const ExtendedBar kCode39Form = with([](ExtendedBar& e) { e.code = 11; e.data = "ABC"; e.micrometres[1] = 200; });
const ExtendedBar kPostal = with([](ExtendedBar& e) { e.code = 209; e.data = "1540023316"; });
const ExtendedBar kPostnet = with([](ExtendedBar& e) { e.code = 210; e.data = "12345"; });
const ExtendedBar kQr = with([](ExtendedBar& e) { e.code = 217; e.data = "QR"; });
const ExtendedBar kQrSized = with([](ExtendedBar& e) { e.code = 217; e.data = "QR"; e.module_width = 120; });
const ExtendedBar kPdf = with([](ExtendedBar& e) { e.code = 219; e.data = "PDF"; });
const ExtendedBar kPdfSized = with([](ExtendedBar& e) { e.code = 219; e.data = "PDF"; e.options = 0x02; });
const ExtendedBar kMaxi = with([](ExtendedBar& e) { e.code = 220; e.data = "MAXI"; e.level = 4; });

class PrinterBarcodeFailures : public PrinterBarcode, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(PrinterBarcodeFailures, KeepsTheFirstErrorAndGoesOn) {
  const FailureRow& row = GetParam();
  bars();
  postal();
  row.setup(this, *bars_, *postal_);
  // Set after the binding, so the fault meets the bar code command and not the loading of the
  // libraries.
  ScopedEnv fault("COBPLAT_FAULT", row.fault != nullptr ? row.fault : "");
  const uint32_t map_mode_before = static_cast<uint32_t>(dc_->map_mode());
  // The command reports success in spite of the failure, so that the job goes on; only the kept
  // error tells of it.
  EXPECT_EQ(extended(row.item), 0);
  EXPECT_EQ(kept(), row.code);
  EXPECT_EQ(ctx_.kept.value, row.detail);
  EXPECT_EQ(status_of(ctx_.primary.code), formengine::kSuccess);
  // The device context leaves as it came, the trial context is given back.
  EXPECT_EQ(static_cast<uint32_t>(dc_->map_mode()), map_mode_before);
  // A later failure does not replace the first kept error.
  ExtendedBar refused = row.item;
  // No rotation above 3 is accepted, so this second command fails as well, and the first code must
  // survive it.
  refused.rotation = 7;
  EXPECT_EQ(extended(refused), 0);
  EXPECT_EQ(kept(), row.code);
}

// The same library error can lead to different codes depending on the entry: 17 keeps an ending of
// 3434 from the extended draw but 3437 from PDF417 and MaxiCode. Many rows therefore come in
// pairs, one for each side of an entry's division.
const FailureRow kFailures[] = {
    {"library not bound", [](PrinterBarcode* t, BarRecorderState&, BarRecorderState&) {
       // Both steps are needed. A library that is bound stays in use, so the new edition has an
       // effect only after the release.
       formengine::release_bar_libraries(&t->device());
       t->use_edition(6);
     }, ExtendedBar{}, 0x02B13434, 126},
    {"postal library not bound", [](PrinterBarcode* t, BarRecorderState&, BarRecorderState&) {
       formengine::release_bar_libraries(&t->device());
       t->use_edition(6);
     }, kPostal, 0x02B13434, 126},
    {"payment correction not allowed", [](PrinterBarcode* t, BarRecorderState&, BarRecorderState&) {
       // Asks for a correction while the device's correction_allowed has not been set, unlike in
       // the payment form test.
       t->defaults().correction_mode = 1;
     }, with([](ExtendedBar& e) { e.code = 10; e.data = std::string(44, '1'); }), 0x02B2394B, 0},
    {"data buffer memory", nothing, ExtendedBar{}, 0x02B73231, 8, "exapi:ExApi_GlobalAlloc"},
    {"size of the Code 39 form, error 1", fail("FGetBarCodeSize2", 1), kCode39Form, 0x02B23434, 1},
    {"size of the Code 39 form, error 257", fail("FGetBarCodeSize2", 257), kCode39Form, 0x02B13437, 257},
    {"extended draw, error 17", fail("FBarCodeDraw2Ex", 17), ExtendedBar{}, 0x02B23434, 17},
    {"extended draw, error 258", fail("FBarCodeDraw2Ex", 258), ExtendedBar{}, 0x02B13437, 258},
    {"measurement system call", nothing, kCorner, 0x02BD3434, 8, "exapi:ExApi_CreateCompatibleDC"},
    {"measurement bitmap", nothing, kCorner, 0x02BD3434, 8, "exapi:ExApi_CreateCompatibleBitmap"},
    {"measurement library, error 2", fail("FBarCodeDraw2Ex", 2), kCorner, 0x02BE3434, 2},
    {"measurement library, error 258", fail("FBarCodeDraw2Ex", 258), kCorner, 0x02BC3437, 258},
    {"postal draw, error 32", fail("FDrawPostBarCode", 32), kPostal, 0x02B23434, 32},
    {"postal draw, error 5", fail("FDrawPostBarCode", 5), kPostal, 0x02B23437, 5},
    {"POSTNET size, error 17", fail("FGetUspBarCodeSize", 17), kPostnet, 0x02B23434, 17},
    {"POSTNET size, error 513", fail("FGetUspBarCodeSize", 513), kPostnet, 0x02B33437, 513},
    {"POSTNET draw, error 258", fail("FUspBarCodeDraw", 258), kPostnet, 0x02B43437, 258},
    {"FIM draw, error 1", fail("FFIMDraw", 1), with([](ExtendedBar& e) { e.code = 214; e.data.clear(); }),
     0x02B23434, 1},
    {"matrix save", nothing, kQr, 0x02B23434, 8, "exapi:ExApi_SaveDC"},
    {"matrix draw, error 256", fail("F2DCodeDraw", 256), kQr, 0x02B23434, 256},
    {"matrix draw, error 257", fail("F2DCodeDraw", 257), kQr, 0x02B53437, 257},
    {"matrix measurement system call", nothing, kQrSized, 0x02B33434, 8, "exapi:ExApi_CreateCompatibleDC"},
    {"matrix measurement, error 3", fail("FGet2DCodeSize", 3), kQrSized, 0x02B43434, 3},
    {"matrix measurement, error 16", fail("FGet2DCodeSize", 16), kQrSized, 0x02B83437, 16},
    {"PDF417 save", nothing, kPdf, 0x02B73434, 8, "exapi:ExApi_SaveDC"},
    {"PDF417 draw, error 4", fail("F2DPDF417CodeDrawEx", 4), kPdf, 0x02B83434, 4},
    {"PDF417 draw, error 17", fail_on_device("F2DPDF417CodeDrawEx", 17), kPdfSized, 0x02B93437, 17},
    {"PDF417 measurement system call", nothing, kPdfSized, 0x02B53434, 8, "exapi:ExApi_SelectObject"},
    {"PDF417 measurement, error 1", fail("F2DPDF417CodeDrawEx", 1), kPdfSized, 0x02B63434, 1},
    {"PDF417 measurement, error 17", fail("F2DPDF417CodeDrawEx", 17), kPdfSized, 0x02B93437, 17},
    {"MaxiCode level 6", nothing, with([](ExtendedBar& e) { e.code = 220; e.level = 6; }), 0x02BB3437, 0},
    {"MaxiCode save", nothing, kMaxi, 0x02BB3434, 8, "exapi:ExApi_SaveDC"},
    {"MaxiCode draw, error 2", fail_on_device("F2DMaxiCodeDrawEx", 2), kMaxi, 0x02BC3434, 2},
    {"MaxiCode draw, error 17", fail_on_device("F2DMaxiCodeDrawEx", 17), kMaxi, 0x02BA3437, 17},
    {"MaxiCode measurement system call", nothing, kMaxi, 0x02B93434, 8, "exapi:ExApi_CreateCompatibleDC"},
    {"MaxiCode measurement, error 3", fail("F2DMaxiCodeDrawEx", 3), kMaxi, 0x02BA3434, 3},
    {"MaxiCode measurement, error 19", fail("F2DMaxiCodeDrawEx", 19), kMaxi, 0x02BA3437, 19},
};
INSTANTIATE_TEST_SUITE_P(Rows, PrinterBarcodeFailures, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureRow>& info) {
                           std::string name;
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs unique names. Since everything but letters and digits is
                           // dropped, two descriptions must differ in more than blanks or
                           // punctuation.
                           for (const char* p = info.param.what; *p != '\0'; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(PrinterBarcode, BasicDrawFailuresAndInvalidSessionRatio) {
  const std::tuple<uint16_t, uint32_t> rows[] = {{1, 0x02B23434}, {18, 0x02B23434}, {258, 0x02B03437}};
  for (const auto& [error, code] : rows) {
    Zqccm_ErrInit(&ctx_);
    // Each row overwrites the error of the one before. 258 keeps 0x02B03437 here, while the
    // extended command keeps 0x02B13437 for it.
    bars().failing["FBarCodeDraw2"] = error;
    EXPECT_EQ(basic(BasicBar{}), 0);
    EXPECT_EQ(kept(), code);
    EXPECT_EQ(ctx_.kept.value, error);
  }
}

// The library is made to offer Code 128 and one matrix kind only, so the EAN item and the QR item
// have no support. Such items are passed over without an error, unlike malformed ones, which keep
// "9K".
TEST_F(PrinterBarcode, UnsupportedSymbologyKeepsNothing) {
  bars().types = barsymbols::kTypeCode128;
  EXPECT_EQ(basic(BasicBar{}), 0);
  bars().kinds_2d = 1;
  EXPECT_EQ(extended(kQr), 0);
  EXPECT_EQ(status_of(kept()), formengine::kSuccess);
  EXPECT_TRUE(bars().of("FBarCodeDraw2").empty());
  EXPECT_TRUE(bars().of("F2DCodeDraw").empty());
}

TEST_F(PrinterBarcode, AbortRequestFailsTheCommand) {
  bars();
  ditbl_->flags |= formengine::kOptionAbortDialog;
  dev_.user_cancel = 1;
  // An abort is the case where the command itself fails: -1 comes back and the error is in
  // ctx_.primary, not just among the kept ones.
  EXPECT_EQ(extended(ExtendedBar{}), -1);
  EXPECT_EQ(ctx_.primary.code, 0x12B03932u);
  // Aborted: every later command fails the same way, nothing drawn.
  EXPECT_EQ(basic(BasicBar{}), -1);
  EXPECT_TRUE(bars().calls.empty());
  // The field is 1 although the library received no call, so it does not prove that a symbol was
  // drawn.
  EXPECT_EQ(dev_.bars.drawn, 1);
}

// The device dispatch hands commands 66 and 67 to the bar code routines.
TEST_F(PrinterBarcode, TheFamilyRoutesBothCommands) {
  bars();
  // The arguments hold bare pointers into these buffers, so both must be named objects that
  // outlive the calls.
  const auto basic_bytes = BasicBar{}.bytes();
  const auto extended_bytes = ExtendedBar{}.bytes();
  formengine::DeviceArgs args;
  args.data = basic_bytes.data();
  args.length = static_cast<uint32_t>(basic_bytes.size());
  EXPECT_EQ(formengine::printer_family().run(&ctx_, ditbl_, &dev_, formengine::DeviceRoutine::zqfwr049_wrbcd, args), 0);
  args.data = extended_bytes.data();
  args.length = static_cast<uint32_t>(extended_bytes.size());
  EXPECT_EQ(formengine::printer_family().run(&ctx_, ditbl_, &dev_, formengine::DeviceRoutine::zqfwr_rbcd, args), 0);
  // The entry reveals the route: the basic command ends in FBarCodeDraw2, the extended one in
  // FBarCodeDraw2Ex for a default item.
  EXPECT_EQ(bars().of("FBarCodeDraw2").size(), 1u);
  EXPECT_EQ(bars().of("FBarCodeDraw2Ex").size(), 1u);
}

TEST_F(PrinterBarcode, BindingIsKeptAndTriedAgainAfterAFailure) {
  // Set before anything is bound; calling bars() first would bind under edition 5 and the failure
  // could not occur.
  session_->module->edition = 6;
  uint32_t error = 0;
  EXPECT_EQ(zqfwr036_barcd(&ctx_, &dev_, &error), -1);
  EXPECT_EQ(error, 126u);
  // A failed attempt leaves the handle null, which is what lets the next call try again.
  EXPECT_EQ(dev_.bars.library, nullptr);
  session_->module->edition = 5;
  EXPECT_EQ(zqfwr036_barcd(&ctx_, &dev_, &error), 0);
  void* const bound = dev_.bars.library;
  // The second call must find the existing binding and leave the handle as it is.
  EXPECT_EQ(zqfwr036_barcd(&ctx_, &dev_, &error), 0);
  EXPECT_EQ(dev_.bars.library, bound);
  for (void* entry : dev_.bars.entries) EXPECT_NE(entry, nullptr);
}

}  // namespace
}  // namespace engine_testing
