// Placement of single-line fields written to the PDF device and read back
// with pdftotext.
#include "forms/engine/layout/tests/layout_fixture.h"

namespace {

using namespace engine_testing;
using formengine::CharField;

using LayoutPlace = LayoutSession;

TEST_F(LayoutPlace, Smoke) {
  CharField f = field(7200, 7200, 0);
  ASSERT_EQ(lay_out(f, kKan + kJi + "AB"), 0) << status();
  finish();
  for (const Box& b : boxes()) std::cout << b.text << " " << b.x_min << " " << b.y_min << " " << b.x_max << " " << b.y_max << "\n";
  for (const Call& c : calls()) std::cout << c.x << " " << c.y << " " << c.mode << " " << c.text << "\n";
}

}  // namespace
