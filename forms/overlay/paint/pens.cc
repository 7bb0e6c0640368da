// Pens of the direct path. The dashed kinds have the rhythm of the system's
// pen styles: for a pen one device pixel wide the cosmetic lengths in
// pixels, for a wider geometric pen lengths in multiples of its width.
#include "forms/overlay/paint/pens.h"

#include <algorithm>
#include <vector>

#include "forms/overlay/paint/lookups.h"

namespace backdrop::paint {
namespace {

enum class PenDash { kSolid, kDot, kDash, kDashDot, kDashDotDot };

// Kinds outside 2 to 6, 0 and 1 among them, draw solid.
PenDash dash_of_kind(uint8_t kind) {
  switch (kind) {
    case 2: case 6: return PenDash::kDot;
    case 3: return PenDash::kDash;
    case 4: return PenDash::kDashDot;
    case 5: return PenDash::kDashDotDot;
  }
  return PenDash::kSolid;
}

// Lengths alternate between dash and gap. kDash gives 18 on, 6 off at one pixel, and at 4 pixels
// {3, 1} becomes 12 on, 4 off. An empty result stands for solid.
std::vector<int32_t> dashes_of(PenDash dash, int32_t pixels) {
  if (pixels <= 1) {
    switch (dash) {
      case PenDash::kDot: return {3, 3};
      case PenDash::kDash: return {18, 6};
      case PenDash::kDashDot: return {9, 6, 3, 6};
      case PenDash::kDashDotDot: return {9, 3, 3, 3, 3, 3};
      case PenDash::kSolid: break;
    }
    return {};
  }
  std::vector<int32_t> units;
  switch (dash) {
    case PenDash::kDot: units = {1, 1}; break;
    case PenDash::kDash: units = {3, 1}; break;
    case PenDash::kDashDot: units = {3, 1, 1, 1}; break;
    case PenDash::kDashDotDot: units = {3, 1, 1, 1, 1, 1}; break;
    case PenDash::kSolid: break;
  }
  for (int32_t& u : units) u *= pixels;
  return units;
}

// Takes ownership of `pen`: it ends up in the slot or, when it cannot be selected, is deleted
// here. The slot is overwritten without a look at its contents, so release an earlier pen first.
int32_t select_into(PenSlot* slot, gdi::DeviceContext* dc, gdi::Pen* pen) {
  if (pen == nullptr) return -1;
  gdi::Object* previous = dc->select(pen);
  if (previous == nullptr) {
    gdi::delete_object(pen);
    return -1;
  }
  slot->made = pen;
  slot->previous = previous;
  return 0;
}

gdi::Pen* make_pen(gdi::DeviceContext* dc, uint8_t kind, int32_t width, gdi::Color colour, bool geometric,
                   gdi::LineCap cap, gdi::LineJoin join) {
  PenDash dash = dash_of_kind(kind);
  // The width in device pixels decides the dash rhythm, so the mapping must be set before a pen is
  // made; a width that comes out as 0 counts as 1.
  int32_t pixels = std::max(1, std::abs(dc->mapping().width_to_device(width)));
  if (geometric) {
    std::vector<int32_t> d = dashes_of(dash, pixels);
    return gdi::create_ext_pen(width, colour, cap, join, d.empty() ? nullptr : d.data(), static_cast<int>(d.size()));
  }
  // A plain pen wider than a pixel draws its dashed styles solid.
  if (dash == PenDash::kSolid || pixels > 1) return gdi::create_pen(gdi::PenStyle::kSolid, width, colour);
  std::vector<int32_t> d = dashes_of(dash, 1);
  return gdi::create_ext_pen(width, colour, gdi::LineCap::kFlat, gdi::LineJoin::kMiter, d.data(),
                             static_cast<int>(d.size()));
}

}  // namespace

int32_t CreateLinePen(PenSlot* slot, gdi::DeviceContext* dc, uint8_t line_kind, uint8_t line_width,
                      uint8_t colour_index, int16_t line_end, const OverlayGdiContext* c) {
  if (slot == nullptr || dc == nullptr || c == nullptr) return -1;
  gdi::Color colour = colour_by_index(colour_index, *c);
  bool round = line_end == kEndRound;
  // Off the NT platform the cap and join chosen here go unused, as the plain branch of make_pen
  // does not read them.
  gdi::Pen* pen = make_pen(dc, line_kind, 2 * line_width, colour, c->platform == 1,
                           round ? gdi::LineCap::kRound : gdi::LineCap::kSquare,
                           round ? gdi::LineJoin::kRound : gdi::LineJoin::kMiter);
  return select_into(slot, dc, pen);
}

int32_t CreateThinPen(PenSlot* slot, gdi::DeviceContext* dc, uint8_t line_kind, int32_t half_width,
                      uint8_t colour_index, const OverlayGdiContext* c) {
  if (slot == nullptr || dc == nullptr || c == nullptr) return -1;
  // Never geometric, so a line kind's dashes show only while the pen is one device pixel wide.
  gdi::Pen* pen = make_pen(dc, line_kind, 2 * half_width, colour_by_index(colour_index, *c), false,
                           gdi::LineCap::kFlat, gdi::LineJoin::kMiter);
  return select_into(slot, dc, pen);
}

int32_t ReleasePen(PenSlot* slot, gdi::DeviceContext* dc) {
  if (slot == nullptr || dc == nullptr || slot->made == nullptr) return -1;
  // The previous pen goes back first, since GDI does not delete a pen that is still selected. If
  // that fails the slot keeps both pointers and the release can be tried again.
  if (dc->select(slot->previous) == nullptr) return -1;
  bool deleted = gdi::delete_object(slot->made);
  // Cleared even when the deletion failed, so a second call returns -1 and does not delete twice.
  slot->made = nullptr;
  slot->previous = nullptr;
  return deleted ? 0 : -1;
}

}  // namespace backdrop::paint
