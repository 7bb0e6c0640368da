// The printer commands of an overlay against the same overlay drawn by
// backdroppaint: every line, box edge, filled cell, circle and ellipse
// point the command reader lists, scaled from 240 dots per inch to the
// 600 dpi page, lands on ink the GDI pass drew; unfilled interiors stay
// white on both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "forms/overlay/tests/command_rig.h"
#include "platform/gdi/device_context.h"

namespace {

namespace gdi = platform::gdi;
using command_rig::CommandRig;
using command_rig::unit;
using namespace overlay_elements;

// A page pixel of a 240 dpi dot (the dot's overlay position, as drawn).
int pixel_of(int dot) { return ((dot - 1) * 6 + 1) * 600 / 1440; }

struct Page {
  gdi::DeviceContext* dc = gdi::DeviceContext::create_image(1600, 1600, 600, 600);
  ~Page() { gdi::DeviceContext::destroy(dc); }
  // Ink within two dots of the dot (x, y).
  bool ink_near(int x, int y) const {
    for (int dy = -5; dy <= 5; ++dy) {
      for (int dx = -5; dx <= 5; ++dx) {
        if (dc->pixel({pixel_of(x) + dx, pixel_of(y) + dy}) != gdi::kWhite) return true;
      }
    }
    return false;
  }
  bool white_at(int x, int y) const { return dc->pixel({pixel_of(x), pixel_of(y)}) == gdi::kWhite; }
};

std::vector<int> numbers_of(const std::string& line, std::string& final_byte) {
  std::istringstream in(line);
  std::string q;
  in >> q >> final_byte;
  std::vector<int> n;
  for (int v; in >> v;) n.push_back(v);
  return n;
}

TEST(CommandsAgainstPaint, FiguresLandOnTheDrawnInk) {
  Bytes picture = cat({
      line(unit(40), unit(40), unit(400), unit(40), 18), line(unit(40), unit(60), unit(40), unit(300), 18),
      line(unit(80), unit(80), unit(200), unit(150), 12),
      edge_visible(1), edge_width(18), rect(unit(100), unit(200), unit(300), unit(300)),
      hatched(), hatch_index(-16), edge_visible(0), rect(unit(320), unit(200), unit(380), unit(260)),
      edge_visible(1), edge_width(6), circle(unit(500), unit(150), 480), ellipse(unit(500), unit(400), 480, 240),
      line_width(18), segment(unit(100), unit(450), unit(300), unit(450)),
      escape9(0x300), segment(unit(100), unit(500), unit(400), unit(500)),
      segment(unit(400), unit(500), unit(400), unit(600)), escape19(),
      // A closed ruled box: its sides drawn as the box figure the GDI pass draws.
      escape9(0x0F04), line_width(18), segment(unit(450), unit(500), unit(600), unit(500)),
      segment(unit(600), unit(500), unit(600), unit(600)), segment(unit(600), unit(600), unit(450), unit(600)),
      segment(unit(450), unit(600), unit(450), unit(500)), escape19(),
  });
  Bytes file = overlay_of(0, picture);
  CommandRig rig;
  ASSERT_EQ(rig.loaded, 0);
  ASSERT_EQ(rig.convert(file), 0);
  std::vector<std::string> listed = rig.listed();

  OverlayPluginHandle paint{};
  int32_t error = 0;
  ASSERT_EQ(foprintload("backdrpG.dll", 'G', &error, &paint), 0);
  Page page;
  paint.areaList2 = rig.handle.areaList2;
  paint.stateAreaList = rig.handle.stateAreaList;
  paint.dc = page.dc;
  paint.lineQuality = 1;
  ASSERT_EQ(foprintgdi(&paint, &rig.request), 0);
  foprintdelete(&paint);
  if (const char* keep = getenv("PAINT_KEEP")) page.dc->save_png(std::string(keep) + "/commands-against-paint.png");

  int checked = 0;
  for (const std::string& line : listed) {
    std::string f;
    std::vector<int> n = numbers_of(line, f);
    if (f == "x") {
      for (size_t i = 1; i + 1 < n.size(); i += 2) EXPECT_TRUE(page.ink_near(n[i], n[i + 1])) << line << " " << i;
      if (n.size() == 5) {
        EXPECT_TRUE(page.ink_near((n[1] + n[3]) / 2, (n[2] + n[4]) / 2)) << line;
      }
      ++checked;
    } else if (f == "z" && n[1] == 1) {
      EXPECT_TRUE(page.ink_near((n[2] + n[4]) / 2, (n[3] + n[5]) / 2)) << line;
      ++checked;
    } else if (f == "z") {
      int mx = (n[2] + n[4]) / 2, my = (n[3] + n[5]) / 2;
      for (auto [x, y] : {std::pair{mx, n[3]}, {mx, n[5]}, {n[2], my}, {n[4], my}}) {
        EXPECT_TRUE(page.ink_near(x, y)) << line << " " << x << "," << y;
      }
      EXPECT_TRUE(page.white_at(mx, my)) << line;
      ++checked;
    } else if (f == "{") {
      int cx = n[2], cy = n[3], r = n[4];
      for (auto [x, y] : {std::pair{cx + r, cy}, {cx - r, cy}, {cx, cy + r}, {cx, cy - r}}) {
        EXPECT_TRUE(page.ink_near(x, y)) << line << " " << x << "," << y;
      }
      EXPECT_TRUE(page.white_at(cx, cy)) << line;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 3 + 2 + 1 + 4 + 1 + 2 + 4) << "lines, boxes, circle, ellipse quarters, segments, box sides";
}

}  // namespace
