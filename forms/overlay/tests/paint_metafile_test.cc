// p_focreateenhmeta: an overlay recorded into a metafile framed by its page
// size, played back equal to the overlay drawn directly, kept in a named
// file, and its failures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "forms/overlay/paint/gdi_context.h"
#include "forms/overlay/tests/image_elements.h"
#include "forms/overlay/tests/paint_fixture.h"
#include "platform/gdi/metafile.h"
#include "testing/read_file.h"

BACKDROP_API void* p_focreateenhmeta(const char* file_name, int32_t* error, OverlayPluginHandle* handle,
                                     OverlayReadRequest* request);

namespace {

using namespace paint_fixture;
using namespace image_elements;
using Recorded = std::unique_ptr<gdi::Metafile>;

// The overlay's page sizes in its header: 1/10 inch and 1/1440 inch.
Bytes sized(Bytes file, uint16_t tenths_w, uint16_t tenths_h, uint16_t units_w, uint16_t units_h) {
  overlay_fixture::put16(file, 234, tenths_w);
  overlay_fixture::put16(file, 236, tenths_h);
  overlay_fixture::put16(file, 243, units_w);
  overlay_fixture::put16(file, 245, units_h);
  return file;
}

// A rig whose device is a 150 dpi image (the recording's reference).
struct MetaRig : PassRig {
  MetaRig() : reference(gdi::DeviceContext::create_image(300, 300, 150, 150)) { handle.dc = reference; }
  ~MetaRig() { gdi::DeviceContext::destroy(reference); }
  Recorded record(const char* file, int32_t* error) {
    return Recorded(static_cast<gdi::Metafile*>(p_focreateenhmeta(file, error, &handle, &request)));
  }
  gdi::DeviceContext* reference;
};

uint32_t le32_at(const std::string& s, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

TEST(OverlayMetafile, FramedByTheOverlaysPageSize) {
  struct Case {
    uint16_t tenths_w, tenths_h, units_w, units_h;
    int32_t frame_w, frame_h;
  } cases[] = {
      {0, 0, 11520, 16560, 21590, 30480},  // 8 by 11.5 inches, half an inch added
      {85, 115, 0, 16560, 21590, 29210},   // a 1/1440 value of 0: the 1/10-inch size
      {85, 115, 11520, 0, 21590, 29210},
  };
  for (const Case& c : cases) {
    MetaRig rig;
    testing_support::TempDir dir;
    std::string path = dir.file("overlay.emf");
    ASSERT_EQ(rig.read(sized(overlay_of(2, line(100, 100, 1000, 100, 24)), c.tenths_w, c.tenths_h, c.units_w, c.units_h)), 0);
    int32_t error = 5;
    Recorded recorded = rig.record(path.c_str(), &error);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(recorded->frame_width(), c.frame_w);
    EXPECT_EQ(recorded->frame_height(), c.frame_h);
    EXPECT_EQ(recorded->width(), (c.frame_w * 150 + 1270) / 2540);
    // The file holds the same frame and reads back.
    std::string file = testing_support::read_file(path);
    ASSERT_GE(file.size(), gdi::kMetafileHeaderSize);
    EXPECT_EQ(file.substr(0, 4), "CMTF");
    EXPECT_EQ(le32_at(file, 8), uint32_t(c.frame_w));
    EXPECT_EQ(le32_at(file, 12), uint32_t(c.frame_h));
    Recorded loaded(gdi::load_metafile(path));
    EXPECT_NE(loaded, nullptr);
  }
}

// The pixels in which two images of one size differ, and the first of them.
std::string differing(gdi::DeviceContext* a, gdi::DeviceContext* b) {
  int32_t w = a->device_cap(gdi::DeviceCap::kWidthPixels), h = a->device_cap(gdi::DeviceCap::kHeightPixels);
  int count = 0;
  std::string first;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (a->pixel({x, y}) != b->pixel({x, y}) && count++ == 0) first = " first at " + std::to_string(x) + "," + std::to_string(y);
  return std::to_string(count) + first;
}

TEST(OverlayMetafile, PlayedOnAPageEqualsTheOverlayDrawnDirectly) {
  Bytes dib = cat({Bytes{40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0}, Bytes(24, 0),
                   Bytes{0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 90, 90, 90, 0, 0, 0}});
  Bytes dots{0xF0, 0x3C, 0x0F, 0xC3, 0xAA, 0x55};
  struct Case {
    const char* what;
    Bytes overlay;
    uint8_t line_quality;
  } cases[] = {
      {"G form: bitmap, lines, boxes",
       overlay_of(2, cat({bitmap(300, 300, 900, 700, dib), line(100, 1000, 1400, 1000, 24), edge_visible(1),
                          rect(200, 1100, 1200, 1400), circle(700, 1700, 300)})),
       1},
      // (P-form lines on a metafile are laid in logical units, on an image
      // in device pixels: they are drawn alike only in the G form.)
      {"P form, y upward: raster image, boxes",
       overlay_of(0, cat({colour_escape(8, 0), raster(300, 300, 900, 700, 16, 3, dots), edge_visible(1),
                          rect(200, 1100, 1200, 1400)})),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MetaRig rig;
    rig.handle.lineQuality = c.line_quality;
    ASSERT_EQ(rig.read(sized(c.overlay, 0, 0, 2160, 2880)), 0);
    int32_t error = 5;
    Recorded recorded = rig.record(nullptr, &error);
    ASSERT_NE(recorded, nullptr);
    ASSERT_EQ(error, 0);
    // The same overlay drawn on an image of the recording's size, as the
    // recording drew it (a metafile target at 100 percent).
    gdi::DeviceContext* direct = gdi::DeviceContext::create_image(recorded->width(), recorded->height(), 150, 150);
    gdi::DeviceContext* played = gdi::DeviceContext::create_image(recorded->width(), recorded->height(), 150, 150);
    rig.handle.dc = direct;
    rig.handle.flags = backdrop::paint::kOptionMetafile;
    ASSERT_EQ(rig.draw(), 0);
    rig.handle.dc = rig.reference;
    ASSERT_TRUE(recorded->play(played, {0, 0, recorded->width(), recorded->height()}));
    EXPECT_EQ(differing(played, direct), "0");
    // Something was drawn: the box's top, the image.
    bool top = false;
    for (int32_t y = 1080 * 150 / 1440; y < 1120 * 150 / 1440; ++y) top |= played->pixel({62, y}) != gdi::kWhite;
    EXPECT_TRUE(top);
    EXPECT_NE(played->pixel({310 * 150 / 1440, 310 * 150 / 1440}), gdi::kWhite);
    gdi::DeviceContext::destroy(direct);
    gdi::DeviceContext::destroy(played);
  }
}

TEST(OverlayMetafile, FailuresAndTheHandleLeftAsItCame) {
  testing_support::TempDir dir;
  Bytes refused = overlay_of(2, bitmap(0, 0, 10, 10, Bytes{40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0}));
  MetaRig rig;
  rig.handle.flags = 0x11;
  rig.handle.scaleX = 80;
  rig.handle.scaleY = 90;
  rig.handle.originX = 7;
  rig.handle.originY = 9;
  ASSERT_EQ(rig.read(sized(refused, 85, 110, 0, 0)), 0);
  auto unchanged = [&] {
    EXPECT_EQ(rig.handle.dc, rig.reference);
    EXPECT_EQ(rig.handle.flags, 0x11);
    EXPECT_EQ(rig.handle.scaleX, 80);
    EXPECT_EQ(rig.handle.scaleY, 90);
    EXPECT_EQ(rig.handle.originX, 7);
    EXPECT_EQ(rig.handle.originY, 9);
  };
  // The pass fails: its result, no handle, the named file written.
  std::string path = dir.file("failed.emf");
  int32_t error = 5;
  EXPECT_EQ(rig.record(path.c_str(), &error), nullptr);
  EXPECT_EQ(error, kOverlayPastData);
  EXPECT_EQ(testing_support::read_file(path).substr(0, 4), "CMTF");
  unchanged();
  // A file that cannot be made.
  error = 5;
  EXPECT_EQ(rig.record(dir.file("no/such/folder.emf").c_str(), &error), nullptr);
  EXPECT_EQ(error, -13);
  unchanged();
  // No error word: nothing done.
  EXPECT_EQ(rig.record(path.c_str(), nullptr), nullptr);
  // Missing handle, request or device context.
  error = 5;
  EXPECT_EQ(p_focreateenhmeta(nullptr, &error, nullptr, &rig.request), nullptr);
  EXPECT_EQ(error, kOverlayBadArgument);
  error = 5;
  EXPECT_EQ(p_focreateenhmeta(nullptr, &error, &rig.handle, nullptr), nullptr);
  EXPECT_EQ(error, kOverlayBadArgument);
  rig.handle.dc = nullptr;
  error = 5;
  EXPECT_EQ(rig.record(nullptr, &error), nullptr);
  EXPECT_EQ(error, kOverlayBadArgument);
  // Allowed without one: the screen is the reference; a memory metafile.
  ASSERT_EQ(rig.read(sized(overlay_of(2, line(100, 100, 1000, 100, 24)), 85, 110, 0, 0)), 0);
  rig.handle.metafileWithoutDc = 1;
  error = 5;
  Recorded recorded = rig.record(nullptr, &error);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(recorded->dpi_x(), 96);
  EXPECT_EQ(recorded->frame_height(), 27940);
  EXPECT_EQ(rig.handle.dc, nullptr);
}

}  // namespace
