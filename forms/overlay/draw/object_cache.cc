// The pen and brush cache of one drawing pass. The record owns every handle
// it holds: six pens and six brushes in most-recently-used order, the null
// pen and the hollow brush, and while penState is 2 the one extended pen,
// which is the pen selected in the device context. A seventh pen or brush
// evicts the least recently used one, never the selected one (that is
// always entry 0 or outside the lists).
#include <algorithm>
#include <cstring>

#include "forms/overlay/draw/draw_internal.h"

namespace backdrop {
namespace {

constexpr int kEntries = 6;
constexpr uint8_t kPenCached = 1;
constexpr uint8_t kPenExtended = 2;

// The LOGPEN of a pen the cache or a primitive made.
OverlayLogPen log_pen_of(const gdi::Pen* pen) {
  return {pen->style == gdi::PenStyle::kNull ? kPenStyleNull : kPenStyleSolid, pen->width, pen->width, pen->color};
}

OverlayLogBrush log_brush_of(const gdi::Brush* brush) {
  uint32_t style = brush->style == gdi::BrushStyle::kNull      ? kBrushStyleNull
                   : brush->style == gdi::BrushStyle::kPattern ? kBrushStylePattern
                                                               : kBrushStyleSolid;
  return {style, brush->style == gdi::BrushStyle::kSolid ? brush->color : 0, 0};
}

}  // namespace

// A solid pen draws round ends and joins, a null pen nothing.
gdi::Pen* make_pen(const OverlayLogPen& p) {
  if (p.style == kPenStyleNull) return gdi::create_pen(gdi::PenStyle::kNull, 1, p.colour);
  return gdi::create_ext_pen(p.widthX, p.colour, gdi::LineCap::kRound, gdi::LineJoin::kRound, nullptr, 0);
}

gdi::Brush* make_brush(const OverlayLogBrush& b) {
  if (b.style == kBrushStyleNull) return new gdi::Brush(gdi::BrushStyle::kNull, b.colour);
  if (b.style != kBrushStyleSolid) return nullptr;
  return gdi::create_solid_brush(b.colour);
}

namespace {

void delete_handle(void* handle);

// The handle of the listed object equal to `wanted` in all its bytes,
// moved to the front, or of a new one made and put in front; a full list
// drops (and deletes) its least recently used entry, which is never the
// selected object: that is entry 0 or outside the list. Null when making
// fails (the list unchanged).
template <typename Entry, typename Log, typename Make>
void* select_listed(Entry* entries, const Log& wanted, Make make) {
  int i = 0;
  while (i < kEntries && entries[i].handle != nullptr &&
         std::memcmp(&entries[i], &wanted, sizeof(Log)) != 0)
    ++i;
  Entry front;
  if (i < kEntries && entries[i].handle != nullptr) {
    front = entries[i];
  } else {
    void* made = make();
    if (made == nullptr) return nullptr;
    front = Entry{wanted, made};
  }
  void* dropped = i >= kEntries ? entries[kEntries - 1].handle : nullptr;
  for (int j = std::min(i, kEntries - 1); j > 0; --j) entries[j] = entries[j - 1];
  entries[0] = front;
  delete_handle(dropped);
  return front.handle;
}

void delete_handle(void* handle) { gdi::delete_object(static_cast<gdi::Object*>(handle)); }

}  // namespace
}  // namespace backdrop

using namespace backdrop;

BACKDROP_API void StartMngObject(void* dc, MngObjectRecord* record) {
  if (dc == nullptr || record == nullptr) return;
  gdi::DeviceContext* d = dc_of(dc);
  std::memset(record, 0, sizeof(*record));
  constexpr uint32_t kGreen = gdi::rgb(0, 255, 0);
  OverlayLogPen pen{kPenStyleSolid, 1, 1, kGreen};
  gdi::Pen* p = make_pen(pen);
  record->previousPen = d->select(p);
  record->penEntries[0] = {pen, p};
  record->penState = kPenCached;
  OverlayLogBrush brush{kBrushStyleSolid, kGreen, 0};
  gdi::Brush* b = make_brush(brush);
  record->previousBrush = d->select(b);
  record->brushEntries[0] = {brush, b};
}

BACKDROP_API void EndMngObject(void* dc, MngObjectRecord* record) {
  // Only a started pass holds what it deletes: StartMngObject always
  // leaves pen entry 0 and the previous pen set, and this clears them.
  if (dc == nullptr || record == nullptr || record->penEntries[0].handle == nullptr ||
      record->previousPen == nullptr)
    return;
  gdi::DeviceContext* d = dc_of(dc);
  gdi::Object* replaced = d->select(static_cast<gdi::Object*>(record->previousPen));
  if (record->previousBrush != nullptr) d->select(static_cast<gdi::Object*>(record->previousBrush));
  for (MngPenEntry& e : record->penEntries) delete_handle(e.handle);
  delete_handle(record->nullPen);
  for (MngBrushEntry& e : record->brushEntries) delete_handle(e.handle);
  delete_handle(record->hollowBrush);
  if (record->penState == kPenExtended) delete_handle(replaced);
  std::memset(record, 0, sizeof(*record));
}

BACKDROP_API int32_t foSelectPen(void* dc, uint32_t style, int32_t widthX, int32_t widthY, uint32_t colour,
                                 void** replaced, MngObjectRecord* record) {
  if (dc == nullptr || record == nullptr) return -1;
  gdi::DeviceContext* d = dc_of(dc);
  OverlayLogPen wanted{style, widthX, widthY, colour};
  if (record->penState != kPenExtended) {
    OverlayLogPen current = log_pen_of(d->pen());
    if (current.style == style && current.widthX == widthX && current.colour == colour) return 0;
  }
  gdi::Pen* pen;
  if (style == kPenStyleNull) {
    if (record->nullPen == nullptr) record->nullPen = make_pen(wanted);
    if (record->nullPen == nullptr) return -1;
    pen = static_cast<gdi::Pen*>(record->nullPen);
  } else {
    pen = static_cast<gdi::Pen*>(select_listed(record->penEntries, wanted, [&] { return make_pen(wanted); }));
    if (pen == nullptr) return -1;
  }
  gdi::Object* old = d->select(pen);
  if (record->penState == kPenExtended) {
    delete_handle(old);
    old = nullptr;
  }
  record->penState = kPenCached;
  if (replaced != nullptr) *replaced = old;
  return 1;
}

BACKDROP_API int32_t foSelectBrush(void* dc, uint32_t style, uint32_t colour, uint32_t hatch, void** replaced,
                                   MngObjectRecord* record) {
  if (dc == nullptr || record == nullptr) return -1;
  gdi::DeviceContext* d = dc_of(dc);
  OverlayLogBrush wanted{style, colour, hatch};
  OverlayLogBrush current = log_brush_of(d->brush());
  if (std::memcmp(&current, &wanted, sizeof(wanted)) == 0) return 0;
  gdi::Brush* brush;
  if (style == kBrushStyleNull) {
    if (record->hollowBrush == nullptr) record->hollowBrush = make_brush(wanted);
    if (record->hollowBrush == nullptr) return -1;
    brush = static_cast<gdi::Brush*>(record->hollowBrush);
  } else {
    brush = static_cast<gdi::Brush*>(
        select_listed(record->brushEntries, wanted, [&] { return make_brush(wanted); }));
    if (brush == nullptr) return -1;
  }
  gdi::Object* old = d->select(brush);
  if (replaced != nullptr) *replaced = old;
  return 1;
}

namespace backdrop {
namespace {

gdi::LineCap cap_of(uint32_t style) {
  switch (style & 0xF00) {
    case kPenEndCapSquare: return gdi::LineCap::kSquare;
    case kPenEndCapFlat: return gdi::LineCap::kFlat;
    default: return gdi::LineCap::kRound;
  }
}

gdi::LineJoin join_of(uint32_t style) {
  switch (style & 0xF000) {
    case kPenJoinBevel: return gdi::LineJoin::kBevel;
    case kPenJoinMiter: return gdi::LineJoin::kMiter;
    default: return gdi::LineJoin::kRound;
  }
}

bool user_style(uint32_t style) { return (style & 0xF) == kPenUserStyle; }

}  // namespace
}  // namespace backdrop

BACKDROP_API void* CreateExtPen(uint32_t style, int32_t width, const OverlayLogBrush* brush, int32_t count,
                                const int32_t* entries) {
  if (brush == nullptr) return nullptr;
  bool dashed = user_style(style) && count > 0;
  return gdi::create_ext_pen(width, brush->colour, cap_of(style), join_of(style), dashed ? entries : nullptr,
                             dashed ? count : 0);
}

BACKDROP_API int32_t SelectExtPen(void* dc, uint32_t style, int32_t width, const OverlayLogBrush* brush,
                                  int32_t count, const int32_t* entries, MngObjectRecord* record) {
  if (dc == nullptr || record == nullptr || brush == nullptr) return -1;
  gdi::DeviceContext* d = dc_of(dc);
  bool dashed = user_style(style) && count > 0;
  if (record->penState == kPenExtended) {
    const gdi::Pen* current = d->pen();
    if (current == nullptr || !current->extended) return -1;
    bool same = current->width == width && current->color == brush->colour && current->cap == cap_of(style) &&
                current->join == join_of(style) &&
                current->dashes.size() == size_t(dashed ? count : 0) &&
                (!dashed || std::equal(entries, entries + count, current->dashes.begin()));
    if (same) return 0;
  }
  auto* pen = static_cast<gdi::Pen*>(CreateExtPen(style, width, brush, count, entries));
  if (pen == nullptr) return -1;
  gdi::Object* old = d->select(pen);
  if (record->penState == kPenExtended) delete_handle(old);
  record->penState = kPenExtended;
  return 1;
}
