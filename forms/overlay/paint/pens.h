// The pens of the direct drawing path: one made and selected per figure,
// the pen it replaced kept in the slot until the figure releases it.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

struct PenSlot {
  gdi::Pen* made = nullptr;
  gdi::Object* previous = nullptr;
};

// A pen of the line kind, 2 x lineWidth wide; on the NT platform a geometric
// pen with square ends and mitred joins (round both for lineEnd 3). 0 or -1.
int32_t CreateLinePen(PenSlot* slot, gdi::DeviceContext* dc, uint8_t line_kind, uint8_t line_width,
                      uint8_t colour_index, int16_t line_end, const OverlayGdiContext* c);
// A plain pen of the line kind, 2 x half_width wide. 0 or -1.
int32_t CreateThinPen(PenSlot* slot, gdi::DeviceContext* dc, uint8_t line_kind, int32_t half_width,
                      uint8_t colour_index, const OverlayGdiContext* c);
// Selects the previous pen back and deletes the one made. 0 or -1.
int32_t ReleasePen(PenSlot* slot, gdi::DeviceContext* dc);

}  // namespace backdrop::paint
