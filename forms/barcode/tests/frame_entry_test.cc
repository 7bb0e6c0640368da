// The exported entries' frame: argument checks, error codes and the caller's
// mapping mode, called through the shared library as callers do.
#include <gtest/gtest.h>

#include <cstring>

#include "forms/barcode/barcode.h"
#include "forms/barcode/tests/test_support.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;
using testing::white_page;

// Calls the entries with arguments they must refuse and checks the returned 0 together with the
// error code, which differs by family and by fault. Further tests hold that a refused call paints
// nothing and leaves the caller's structures as they were, and that the device context's mapping
// survives both failing and successful calls. Small lambdas reset the error word before a call, so
// a code left by an earlier call cannot pass for a new one.
TEST(Entries, MasksAndInfo) {
  EXPECT_EQ(FBarCodeGetFunc(), 0x33573BFu);
  EXPECT_EQ(F2DCodeGetFunc(), 7u);
  EXPECT_EQ(FGetBarCodeInfo(1, 2, 3, 4), 0);
}

TEST(Entries, LinearArgumentErrors) {
  auto page = white_page(100, 100);
  Hdc dc = page.get();
  BarCodeRect r{0, 0, 100, 50};
  BarCodeOptions with_module{};
  with_module.flags = kFlagModuleWidth;
  with_module.module_width = 1;
  BarCodeOptions without_module{};
  BarCodeOptions2 with_module2{};
  with_module2.options = with_module;
  uint16_t e = 0;
  auto run = [&](auto f) {
    // A value none of the checks expects, so an entry that fails without writing its code is
    // noticed.
    e = 0xFFFF;
    // The call stands in a statement of its own because the arguments of make_pair may be
    // evaluated in any order, and e could be read before the call had set it.
    int32_t result = f();
    return std::make_pair(result, e);
  };
  const auto expect = [](std::pair<int32_t, uint16_t> got, uint16_t error, const char* what) {
    EXPECT_EQ(got.first, 0) << what;
    EXPECT_EQ(got.second, error) << what;
  };
  expect(run([&] { return FBarCodeDraw(nullptr, &r, kTypeCode128, "1", nullptr, &e); }), 256, "draw null dc");
  expect(run([&] { return FBarCodeDraw(dc, nullptr, kTypeCode128, "1", nullptr, &e); }), 256, "draw null rect");
  expect(run([&] { return FBarCodeDraw(dc, &r, kTypeCode128, nullptr, nullptr, &e); }), 256, "draw null data");
  // Empty data is 256 for the drawing entries but 257 for the size entries, as the checks below
  // show.
  expect(run([&] { return FBarCodeDraw(dc, &r, kTypeCode128, "", nullptr, &e); }), 256, "draw empty");
  expect(run([&] { return FBarCodeDraw(dc, &r, 0x40, "1", nullptr, &e); }), 256, "draw unknown type");
  expect(run([&] { return FBarCodeDrawEx(dc, &r, 0x400, "1", 1, nullptr, &e); }), 256, "drawex unknown");
  expect(run([&] { return FGetBarCodeSize(dc, kTypeCode128, "", &with_module, &e); }), 257, "size empty");
  expect(run([&] { return FGetBarCodeSize(dc, kTypeCode128, "1", nullptr, &e); }), 256, "size no options");
  // The structure is there but kFlagModuleWidth is not set, and a size cannot be had without a
  // given module width.
  expect(run([&] { return FGetBarCodeSize(dc, kTypeCode128, "1", &without_module, &e); }), 256, "size no bit 31");
  expect(run([&] { return FGetBarCodeSize(nullptr, kTypeCode128, "1", &with_module, &e); }), 256, "size null dc");
  expect(run([&] { return FGetBarCodeSize(dc, kTypeCode128, nullptr, &with_module, &e); }), 256, "size null data");
  expect(run([&] { return FGetBarCodeSizeEx(dc, kTypeAddOn, "12", 2, &with_module, &e); }), 256, "size add-on");
  expect(run([&] { return FGetBarCodeSize2(dc, 0x40, "1", &with_module2, &e); }), 256, "size2 unknown");
  // The length argument decides, not the text: "1" with length 0 counts as empty.
  expect(run([&] { return FGetBarCodeSize2Ex(dc, kTypeCode128, "1", 0, &with_module2, &e); }), 257, "size2 empty");
  expect(run([&] { return FBarCodeDraw2(dc, &r, kTypeCode128, nullptr, &with_module2, &e); }), 256, "draw2 null data");
  expect(run([&] { return FBarCodeDraw2Ex(dc, &r, kTypeCode128, "1", 0, nullptr, &e); }), 256, "draw2 empty");
  // Bit 10 with a correction mode naming no form: refused for the types that
  // take corrections.
  BarCodeOptions2 bad = with_module2;
  // The module width stays valid and the correction mode stays 0, so the mode is the only thing
  // left to refuse.
  bad.options.flags |= kFlagCorrections;
  for (uint32_t type : {uint32_t(kTypeCode128), uint32_t(kTypeGs1_128), uint32_t(kTypeGs1_128Payment)})
    expect(run([&] { return FBarCodeDraw2(dc, &r, type, "1", &bad, &e); }), 256, "draw2 mode 0");
  // Without an error pointer the entries still fail, silently.
  EXPECT_EQ(FBarCodeDraw(dc, &r, 0x40, "1", nullptr, nullptr), 0);
  // One look at the end covers all the calls above, since they share the page.
  EXPECT_TRUE(testing::ink_box(*page).empty());
}

TEST(Entries, FailedCallsWriteNeitherRectangleNorOptions) {
  auto page = white_page(100, 100);
  BarCodeRect r{1, 2, 3, 4};
  BarCodeOptions o{};
  o.flags = kFlagRotation;
  // 450 is one full turn and 90. An entry that reduced the angle in the caller's structure would
  // leave 90 here.
  o.rotation = 450;
  uint16_t e = 0;
  EXPECT_EQ(FBarCodeDraw(page.get(), &r, 0x40, "1", &o, &e), 0);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 4);
  EXPECT_EQ(o.rotation, 450);
}

TEST(Entries, OtherFamiliesCheckArguments) {
  auto page = white_page(10, 10);
  Hdc dc = page.get();
  BarCodeRect r{0, 0, 10, 10};
  int32_t size[2];
  uint16_t e = 0;
  // Evaluate in order, each with its own error word.
  auto check = [&](const char* what, auto call, uint16_t want) {
    // Cleared before each call, so the code of the previous check cannot satisfy this one.
    e = 0;
    EXPECT_EQ(call(), 0) << what;
    EXPECT_EQ(e, want) << what;
  };
  check("multi null", [&] { return FMultiBarCodeDraw(dc, &r, 0x8, nullptr, nullptr, &e); }, 256);
  check("usp null rect", [&] { return FUspBarCodeDraw(dc, nullptr, "12345", nullptr, &e); }, 256);
  check("uspex null dc", [&] { return FUspBarCodeDrawEx(nullptr, &r, "12345", nullptr, &e); }, 256);
  // The size entries also refuse a null output array. Where an array is passed, its contents are
  // not looked at, so it needs no initial value.
  check("usp size null", [&] { return FGetUspBarCodeSize(dc, 5, nullptr, nullptr, &e); }, 256);
  check("usp sizeex null", [&] { return FGetUspBarCodeSizeEx(nullptr, 5, nullptr, size, &e); }, 256);
  check("fim null", [&] { return FFIMDraw(dc, nullptr, 1, nullptr, &e); }, 256);
  check("fimex null", [&] { return FFIMDrawEx(nullptr, &r, 1, nullptr, &e); }, 256);
  check("fim size null", [&] { return FGetFIMSize(dc, nullptr, &e); }, 256);
  check("fim sizeex null", [&] { return FGetFIMSizeEx(dc, nullptr, nullptr, &e); }, 256);
  // From here on the expected code is 16: the two-dimensional entries report a null argument
  // differently from the linear, postal and mark entries above.
  check("pdf417 null data", [&] { return F2DPDF417CodeDraw(dc, &r, nullptr, nullptr, &e); }, 16);
  check("pdf417ex null", [&] { return F2DPDF417CodeDrawEx(dc, &r, nullptr, 3, nullptr, &e); }, 16);
  check("maxi null data", [&] { return F2DMaxiCodeDraw(dc, &r, nullptr, nullptr, &e); }, 16);
  check("maxiex null rect", [&] { return F2DMaxiCodeDrawEx(dc, nullptr, "x", 1, nullptr, &e); }, 16);
}

TEST(Entries, TwoDArgumentErrors) {
  auto page = white_page(100, 100);
  Hdc dc = page.get();
  BarCodeRect r{0, 0, 100, 100};
  const uint8_t data[] = "12345";
  // The first member is the mode, 0 for automatic and 1 for numeric; the second is the length,
  // which leaves out the terminating null of data.
  TwoDCodeItem automatic{0, 5, data};
  TwoDCodeItem numeric{1, 5, data};
  // The items all point to the same five bytes and each is valid alone, so only their number can
  // be at fault.
  std::vector<TwoDCodeItem> many(201, numeric);
  // Fills every field with an acceptable value, whatever the flags. A case then spoils one field
  // and sets the flag that makes it count, so the error can be put down to that field.
  auto opts = [](uint32_t flags) {
    TwoDCodeOptions o{};
    o.flags = flags;
    o.version = 5;
    o.error_correction = 15;
    o.module_width = o.module_height = 2;
    o.append_position = 1;
    o.append_total = 3;
    return o;
  };
  struct Case {
    const char* what;
    uint32_t kind;
    int32_t count;
    const TwoDCodeItem* items;
    TwoDCodeOptions options;
    uint16_t want;
  };
  // One fault each: a mode out of range, a null pointer with a length of 5, and a length of 0 with
  // good data.
  TwoDCodeItem bad_mode{5, 5, data}, no_data{1, 5, nullptr}, empty{1, 0, data};
  auto with = [&](uint32_t flags, auto change) {
    TwoDCodeOptions o = opts(flags);
    change(o);
    return o;
  };
  // Some limits depend on the kind: version 15 is refused for kind 1, while kind 2 is tested with
  // 41, one above the highest QR Code version. The unknown kind is the one row that gives 256
  // instead of 16.
  Case cases[] = {
      {"kind 3", 3, 1, &automatic, opts(0), 256},
      {"201 items", 2, 201, many.data(), opts(0), 16},
      {"mode 5", 2, 1, &bad_mode, opts(0), 16},
      {"null item data", 2, 1, &no_data, opts(0), 16},
      {"empty item", 2, 1, &empty, opts(0), 16},
      {"version 41", 2, 1, &automatic, with(k2DFlagVersion, [](auto& o) { o.version = 41; }), 16},
      {"model 1 version 15", 1, 1, &automatic, with(k2DFlagVersion, [](auto& o) { o.version = 15; }), 16},
      {"micro level 30", 4, 1, &automatic, with(k2DFlagErrorCorrection, [](auto& o) { o.error_correction = 30; }), 16},
      {"level 0 on QR", 2, 1, &automatic, with(k2DFlagErrorCorrection, [](auto& o) { o.error_correction = 0; }), 16},
      {"append on micro", 4, 1, &automatic, opts(k2DFlagStructuredAppend), 16},
      {"append total 17", 2, 1, &automatic, with(k2DFlagStructuredAppend, [](auto& o) { o.append_total = 17; }), 16},
      {"append position 4 of 3", 2, 1, &automatic, with(k2DFlagStructuredAppend, [](auto& o) { o.append_position = 4; }), 16},
      {"append position -5", 2, 1, &automatic, with(k2DFlagStructuredAppend, [](auto& o) { o.append_position = -5; }), 16},
      {"append position 0", 2, 1, &automatic, with(k2DFlagStructuredAppend, [](auto& o) { o.append_position = 0; }), 16},
      {"rotation 45", 2, 1, &automatic, with(k2DFlagRotation, [](auto& o) { o.rotation = 45; }), 16},
      {"module 0", 2, 1, &automatic, with(k2DFlagModuleSize, [](auto& o) { o.module_width = 0; }), 16},
  };
  for (const auto& c : cases) {
    uint16_t e = 0xFFFF;
    // The result and the code are both checked, and the start value 0xFFFF shows when no code was
    // written.
    EXPECT_EQ(F2DCodeDraw(dc, &r, c.kind, c.count, c.items, &c.options, &e), 0) << c.what;
    EXPECT_EQ(e, c.want) << c.what;
  }
  uint16_t e = 0xFFFF;
  EXPECT_EQ(F2DCodeDraw(dc, &r, 2, 0, &automatic, nullptr, &e), 0);
  EXPECT_EQ(e, 16);
  // One good item and no error pointer: the call still has to return 0, and the empty page below
  // shows that it did not draw.
  EXPECT_EQ(F2DCodeDraw(dc, &r, 2, 1, &automatic, nullptr, nullptr), 0);
  int32_t size[2];
  // module_width is 2 here, but without k2DFlagModuleSize it does not count as given, and the size
  // entry refuses.
  TwoDCodeOptions no_module = opts(0);
  e = 0xFFFF;
  EXPECT_EQ(FGet2DCodeSize(dc, 2, 1, &automatic, &no_module, size, &e), 0);
  EXPECT_EQ(e, 16);
  e = 0xFFFF;
  // Two faults at once, kind 3 and no module size. The answer is 256 and not 16, so the kind is
  // checked first.
  EXPECT_EQ(FGet2DCodeSize(dc, 3, 1, &automatic, &no_module, size, &e), 0);
  EXPECT_EQ(e, 256);
  EXPECT_TRUE(testing::ink_box(*page).empty());
}

// The caller's mapping (mode, extents, origins) is the same after a call as
// before it, on success and on failure.
TEST(Entries, CallersMappingIsRestored) {
  auto page = white_page(200, 200);
  Hdc dc = page.get();
  // Every part of the mapping gets a value unlike the default, so a call that restores only some
  // of them is caught. Five logical units make one pixel and y grows upwards.
  auto prepare = [&] {
    dc->set_map_mode(gdi::MapMode::kAnisotropic);
    dc->set_window_extent({1000, 1000});
    dc->set_viewport_extent({200, -200});
    dc->set_window_origin({-50, 30});
    dc->set_viewport_origin({0, 200});
  };
  // Reads the mapping back part by part; what names the call that came just before.
  auto unchanged = [&](const char* what) {
    const auto& m = dc->mapping();
    EXPECT_EQ(dc->map_mode(), gdi::MapMode::kAnisotropic) << what;
    EXPECT_EQ(m.window_extent(), (gdi::Extent{1000, 1000})) << what;
    EXPECT_EQ(m.viewport_extent(), (gdi::Extent{200, -200})) << what;
    EXPECT_EQ(m.window_origin(), (gdi::Point{-50, 30})) << what;
    EXPECT_EQ(m.viewport_origin(), (gdi::Point{0, 200})) << what;
  };
  // The top is 500 and the bottom 0 because y grows upwards. Logical (0, 500) is pixel ((0 + 50) /
  // 5, 200 - (500 - 30) / 5) = (10, 106), and (500, 0) is (110, 206), a square of 100 pixels.
  BarCodeRect r{0, 500, 500, 0};
  uint16_t e = 0;
  // Done once for the whole test. Each later call starts from the mapping the one before it left,
  // so the first failing check names the call at fault.
  prepare();
  FBarCodeDraw(dc, &r, 0x40, "1", nullptr, &e);
  unchanged("unknown type");
  FBarCodeDraw(dc, &r, kTypeCode128, "", nullptr, &e);
  unchanged("empty data");
  // The correction mode stays 0, which names no form. The results of the failing calls are not
  // checked here, only the mapping they leave.
  BarCodeOptions2 bad{};
  bad.options.flags = kFlagCorrections;
  FBarCodeDraw2(dc, &r, kTypeCode128, "1", &bad, &e);
  unchanged("bad correction");
  const uint8_t data[] = "1";
  TwoDCodeItem item{0, 1, data};
  F2DCodeDraw(dc, &r, 3, 1, &item, nullptr, &e);
  unchanged("2D kind");
  TwoDCodeOptions o{};
  o.flags = k2DFlagVersion;
  o.version = 99;
  F2DCodeDraw(dc, &r, 2, 1, &item, &o, &e);
  unchanged("2D version");
  // And after calls that draw.
  ASSERT_EQ(F2DCodeDraw(dc, &r, 2, 1, &item, nullptr, &e), 1);
  unchanged("2D drawn");
  ASSERT_EQ(FBarCodeDraw(dc, &r, kTypeCode128, "DRAWN", nullptr, &e), 1);
  unchanged("linear drawn");
  BarCodeOptions2 opts{};
  // Offscreen drawing and a quarter turn together, on a path the two plain drawings above do not
  // ask for.
  opts.options.flags = kFlagOffscreen | kFlagRotation;
  opts.options.rotation = 90;
  ASSERT_EQ(FBarCodeDraw2(dc, &r, kTypeItf, "123456", &opts, &e), 1);
  unchanged("second generation drawn");
  // Shows that the drawing calls painted inside the page; otherwise the mapping checks could pass
  // without any drawing having taken place.
  EXPECT_FALSE(testing::ink_box(*page).empty());
}

}  // namespace
}  // namespace barsymbols
