// The pen and brush cache of one pass, watched through the drawing layer's
// object counters: what it makes, reuses, evicts and leaves behind.
#include <gtest/gtest.h>

#include "forms/overlay/tests/draw_fixture.h"

namespace {

using namespace draw_fixture;

// Counts go by object kind, not by context, so each test reads the live count before
// StartMngObject and checks the difference from it, not an absolute number.
int64_t live_pens() { return gdi::live_objects(gdi::ObjectKind::kPen); }
int64_t live_brushes() { return gdi::live_objects(gdi::ObjectKind::kBrush); }
int64_t pens_made() { return gdi::objects_made(gdi::ObjectKind::kPen); }

// StartMngObject selects a solid pen one wide and a solid brush in this colour, so asking for
// either right after it changes nothing and returns 0.
constexpr uint32_t kGreen = gdi::rgb(0, 255, 0);

TEST(PenCache, StartSelectsGreenAndEndLeavesNothing) {
  Dc dc(Units::kPixels);
  int64_t pens = live_pens(), brushes = live_brushes();
  gdi::Pen* before = dc->pen();
  MngObjectRecord record{};
  StartMngObject(dc, &record);
  EXPECT_EQ(record.penState, 1);
  EXPECT_EQ(record.previousPen, before);
  EXPECT_EQ(foSelectPen(dc, kPenStyleSolid, 1, 1, kGreen, nullptr, &record), 0);
  EXPECT_EQ(foSelectBrush(dc, kBrushStyleSolid, kGreen, 0, nullptr, &record), 0);
  void* replaced = nullptr;
  // A pen not yet in the list goes to its front and the call returns 1. Green moves from entry 0
  // to entry 1, and its handle comes back through the out argument.
  EXPECT_EQ(foSelectPen(dc, kPenStyleSolid, 3, 3, 0, &replaced, &record), 1);
  EXPECT_EQ(replaced, record.penEntries[1].handle);
  EXPECT_EQ(foSelectPen(dc, kPenStyleSolid, 3, 3, 0, nullptr, &record), 0);
  EndMngObject(dc, &record);
  EXPECT_EQ(dc->pen(), before);
  EXPECT_EQ(live_pens(), pens);
  EXPECT_EQ(live_brushes(), brushes);
  // Ended, or never started: nothing left to delete, nothing deleted.
  EndMngObject(dc, &record);
  MngObjectRecord never{};
  EndMngObject(dc, &never);
  EXPECT_EQ(dc->pen(), before);
  EXPECT_EQ(live_pens(), pens);
}

TEST(PenCache, SeventhPenEvictsTheOldest) {
  Dc dc(Units::kPixels);
  int64_t pens = live_pens();
  MngObjectRecord record{};
  StartMngObject(dc, &record);
  void* green = record.penEntries[0].handle;
  void* second = nullptr;
  // Green and these six colours are seven pens for six entries, so c = 6 pushes green out.
  for (uint32_t c = 1; c <= 6; ++c) {
    EXPECT_EQ(foSelectPen(dc, kPenStyleSolid, 2, 2, c, nullptr, &record), 1);
    // Keeps the handle of colour 2, to show later that the same object is selected again.
    if (c == 2) second = dc->pen();
  }
  EXPECT_EQ(live_pens(), pens + 6);  // green went with the sixth
  for (const MngPenEntry& e : record.penEntries) EXPECT_NE(e.handle, green);
  int64_t made = pens_made();
  // Colour 6 is selected here, so going back to colour 2 returns 1 for the change although no pen
  // is made. Its entry moves to the front.
  EXPECT_EQ(foSelectPen(dc, kPenStyleSolid, 2, 2, 2, nullptr, &record), 1);
  EXPECT_EQ(pens_made(), made);
  EXPECT_EQ(record.penEntries[0].handle, second);
  EXPECT_EQ(dc->pen(), second);
  // The null pen is kept outside the list and made once.
  EXPECT_EQ(foSelectPen(dc, kPenStyleNull, 1, 1, 0, nullptr, &record), 1);
  // Colour 3 is still in the list, so it replaces the null pen without a new object. The second
  // null request then has to select again, and the total grows only by the first one.
  EXPECT_EQ(foSelectPen(dc, kPenStyleSolid, 2, 2, 3, nullptr, &record), 1);
  EXPECT_EQ(foSelectPen(dc, kPenStyleNull, 1, 1, 0, nullptr, &record), 1);
  EXPECT_EQ(pens_made(), made + 1);
  EndMngObject(dc, &record);
  EXPECT_EQ(live_pens(), pens);
}

TEST(PenCache, OneExtendedPenAtATime) {
  Dc dc(Units::kPixels);
  int64_t pens = live_pens();
  MngObjectRecord record{};
  StartMngObject(dc, &record);
  OverlayLogBrush solid{kBrushStyleSolid, 0, 0};
  const int32_t dashes[2] = {6, 2}, other[2] = {8, 3};
  uint32_t style = kPenGeometric | kPenUserStyle | kPenEndCapFlat;
  EXPECT_EQ(SelectExtPen(dc, style, 4, &solid, 2, dashes, &record), 1);
  EXPECT_EQ(record.penState, 2);
  EXPECT_EQ(SelectExtPen(dc, style, 4, &solid, 2, dashes, &record), 0);
  EXPECT_EQ(live_pens(), pens + 2);  // green and the extended pen
  // Only the dash lengths differ, 8 and 3 against 6 and 2, and that is enough to need a new pen.
  EXPECT_EQ(SelectExtPen(dc, style, 4, &solid, 2, other, &record), 1);
  EXPECT_EQ(live_pens(), pens + 2);  // the old one deleted
  // The address is just a non-null marker, so the null found afterwards must have been written by
  // the call. The extended pen is deleted when green returns, which leaves no handle to give back.
  void* replaced = &record;
  EXPECT_EQ(foSelectPen(dc, kPenStyleSolid, 1, 1, kGreen, &replaced, &record), 1);
  EXPECT_EQ(replaced, nullptr);
  EXPECT_EQ(record.penState, 1);
  EXPECT_EQ(live_pens(), pens + 1);
  EXPECT_EQ(SelectExtPen(dc, style, 4, &solid, 2, dashes, &record), 1);
  EndMngObject(dc, &record);  // with the extended pen still selected
  EXPECT_EQ(live_pens(), pens);
}

TEST(PenCache, BrushesAndNullArguments) {
  Dc dc(Units::kPixels);
  int64_t brushes = live_brushes();
  MngObjectRecord record{};
  StartMngObject(dc, &record);
  // With green from the start these make eight brushes for six places, so two are gone by the end
  // of the loop.
  for (uint32_t c = 1; c <= 7; ++c) EXPECT_EQ(foSelectBrush(dc, kBrushStyleSolid, c, 0, nullptr, &record), 1);
  EXPECT_EQ(live_brushes(), brushes + 6);
  // The null brush does not take one of the six places: the count rises to seven and no colour is
  // evicted.
  EXPECT_EQ(foSelectBrush(dc, kBrushStyleNull, 0, 0, nullptr, &record), 1);
  EXPECT_EQ(foSelectBrush(dc, kBrushStyleNull, 0, 0, nullptr, &record), 0);
  EXPECT_EQ(live_brushes(), brushes + 7);
  EndMngObject(dc, &record);
  EXPECT_EQ(live_brushes(), brushes);

  // These three calls give no result to compare; the test only needs them to return when an
  // argument is null.
  StartMngObject(nullptr, &record);
  StartMngObject(dc, nullptr);
  EndMngObject(nullptr, &record);
  EXPECT_EQ(foSelectPen(nullptr, 0, 1, 1, 0, nullptr, &record), -1);
  EXPECT_EQ(foSelectBrush(nullptr, 0, 0, 0, nullptr, &record), -1);
  OverlayLogBrush solid{kBrushStyleSolid, 0, 0};
  // A missing record is refused like a missing context, with -1, which stays distinct from the 0
  // for a pen already selected.
  EXPECT_EQ(SelectExtPen(dc, kPenGeometric, 1, &solid, 0, nullptr, nullptr), -1);
  EXPECT_EQ(SelectExtPen(nullptr, kPenGeometric, 1, &solid, 0, nullptr, &record), -1);
}

}  // namespace
