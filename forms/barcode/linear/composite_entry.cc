// FMultiBarCodeDraw: a main symbol followed by an add-on in one rectangle
// (EAN or UPC with a 2- or 5-digit add-on, ITF-14 or ITF-16 with ITF-6),
// both parts carried by one data string whose length says whether there is
// an add-on at all.
#include <cstring>
#include <memory>

#include "forms/barcode/barcode.h"
#include "forms/barcode/linear/composite_plan.h"
#include "forms/barcode/frame/linear_drawing.h"
#include "forms/barcode/frame/map_mode_switch.h"
#include "forms/barcode/frame/option_records.h"
#include "forms/barcode/frame/size_limits.h"
#include "forms/barcode/frame/symbology_table.h"
#include "platform/gdi/device_context.h"
#include "platform/os/memory/heap.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;
using platform::os::Heap;

struct HeapDeleter {
  void operator()(Heap* heap) const { Heap::destroy(heap); }
};

// The two data parts, each ended by a NUL, in one zeroed block of n + 2 bytes.
struct DataBlock {
  std::unique_ptr<Heap, HeapDeleter> heap;
  char* bytes = nullptr;

  bool allocate(size_t size) {
    heap.reset(Heap::create(size, false));
    if (heap) bytes = static_cast<char*>(heap->allocate(size, true));
    return bytes != nullptr;
  }
};

void build_request(const BarCodeOptions* o, BarCodeRequest& r) {
  if (o == nullptr) return;
  ReadOptions(*o, r);
  r.bar_height = o->bar_height;
}

// Main and add-on requests, the add-on's nominal length and the split of
// the data. 0 or an error code.
uint16_t prepare(CompositePlan& p, const MultiBarCodeOptions* o, const char* data, size_t n,
                 DataBlock& block) {
  if (o != nullptr) {
    p.flags = o->flags;
    p.gap_given = o->flags & (kMultiGapGiven | kMultiGapGivenToo);
    if (p.gap_given) p.gap = o->gap;
  }
  build_request(o ? &o->main : nullptr, p.main);
  build_request(o ? &o->add_on : nullptr, p.add_on);
  if (p.kind == CompositeKind::kItf) {
    for (BarCodeRequest* r : {&p.main, &p.add_on}) {
      if (!(r->flags & kFlagExtension)) r->extension = 0;
      if (!(r->flags & kFlagElementRatio)) r->element_ratio = 0x0103;
    }
  }
  HarmoniseRequests(p);
  if (p.kind == CompositeKind::kEanUpc) {
    p.add_on.flags &= ~uint32_t(kFlagAddCheck);
    int64_t extra = int64_t(n) - p.main_nominal - 1;
    if (extra == 0 || extra == 1) p.add_on_nominal = 2;
    else if (extra == 3 || extra == 4) p.add_on_nominal = 5;
    else return kErrLength;
  } else {
    p.add_on_nominal = 6;
  }
  int32_t main_short = 0, add_on_short = 0;
  int64_t d = int64_t(p.main_nominal) + p.add_on_nominal - int64_t(n);
  if (d < 0 || d > 4 ||
      !SplitShortfalls(p.main.flags, p.add_on.flags, int32_t(d), &main_short, &add_on_short))
    return kErrLength;
  size_t main_length = size_t(p.main_nominal - main_short);
  size_t add_on_length = size_t(p.add_on_nominal - add_on_short);
  if (!block.allocate(n + 2)) return kErrMemory;
  std::memcpy(block.bytes, data, main_length);
  std::memcpy(block.bytes + main_length + 1, data + main_length, add_on_length);
  p.main.data = block.bytes;
  p.main.length = uint32_t(main_length);
  p.add_on.data = block.bytes + main_length + 1;
  p.add_on.length = uint32_t(add_on_length);
  return 0;
}

int32_t fail(uint16_t* error, uint16_t code) {
  if (error != nullptr) *error = code;
  return 0;
}

gdi::Rect drawn_area(const BarCodeRequest& r) {
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// Draws the add-on beside the main symbol, never over it: the main symbol's
// drawn area is cut out of the clipping for the add-on's drawing.
int draw_add_on(Hdc dc, CompositePlan& p) {
  if (p.kind == CompositeKind::kItf) {
    p.add_on.flags &= ~uint32_t(kFlagBarsOnly);
    return linear_routines(kTypeItf6).draw(dc, &p.add_on, nullptr);
  }
  SavedClip saved = SaveClip(dc);
  gdi::Rect main = drawn_area(p.main);
  gdi::Point corners[2] = {{main.left, main.top}, {main.right, main.bottom}};
  dc->to_device(corners, 2);
  gdi::Region cut(gdi::Rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
  dc->combine_clip_region(&cut, gdi::RegionOp::kDiff);
  int ok = linear_routines(kTypeAddOn).draw(dc, &p.add_on, nullptr);
  RestoreClip(dc, std::move(saved));
  return ok;
}

// Works in device units; `rect` is the caller's rectangle converted and
// receives the drawn area. 1, or 0 with *error set.
int draw_composite(Hdc dc, BarCodeRect& rect, uint32_t type, const char* data,
                   MultiBarCodeOptions* options, uint16_t* error) {
  // Within reach, the areas the plan places inside the rectangle and the
  // sums it makes of them stay inside 32 bits.
  if (!CornersWithinReach(rect.left, rect.top, rect.right, rect.bottom))
    return fail(error, kErrLayout);
  size_t n = std::strlen(data);
  CompositePlan p;
  p.type = type;
  p.kind = ChooseComposite(type, n, &p.main_nominal);
  if (p.kind == CompositeKind::kUnknown) return fail(error, kErrParameter);
  if (p.kind == CompositeKind::kSingle) {
    BarCodeOptions main{};
    if (options != nullptr) main = options->main;
    int ok = FBarCodeDrawEx(dc, &rect, type, data, uint32_t(n), options ? &main : nullptr,
                            error);
    if (options != nullptr) options->main = main;
    return ok;
  }
  DataBlock block;
  if (uint16_t e = prepare(p, options, data, n, block)) return fail(error, e);
  bool across = p.rotation == 90 || p.rotation == 270;
  int64_t along = across ? int64_t(rect.bottom) - rect.top - 1 : int64_t(rect.right) - rect.left - 1;
  int64_t other = across ? int64_t(rect.right) - rect.left : int64_t(rect.bottom) - rect.top;
  if (along >= 0x7FFFFFFF || other >= 0x7FFFFFFF) return fail(error, kErrLayout);
  if (uint16_t e = FitComposite(dc, p, along)) return fail(error, e);
  if (uint16_t e = PlaceComposite(p, rect, along)) return fail(error, e);
  if (!linear_routines(type).draw(dc, &p.main, nullptr))
    return fail(error, p.main.error != 0 ? p.main.error : uint16_t(kErrParameter));
  bool with_add_on = p.add_on_length > 0;
  if (with_add_on && !draw_add_on(dc, p))
    return fail(error, p.add_on.error != 0 ? p.add_on.error : uint16_t(kErrParameter));
  if (options != nullptr) {
    options->flags = p.flags;
    WriteOptions(p.main, options->main, true);
    if (with_add_on) WriteOptions(p.add_on, options->add_on, true);
    options->gap = p.gap;
  }
  gdi::Rect area = drawn_area(p.main);
  if (with_add_on) {
    gdi::Rect second = drawn_area(p.add_on);
    area = {std::min(area.left, second.left), std::min(area.top, second.top),
            std::max(area.right, second.right), std::max(area.bottom, second.bottom)};
  }
  rect = {area.left, area.top, area.right - 1, area.bottom - 1};
  return 1;
}

}  // namespace
}  // namespace barsymbols

using namespace barsymbols;

int32_t FMultiBarCodeDraw(Hdc hdc, BarCodeRect* rect, uint32_t type, const char* data,
                          MultiBarCodeOptions* options, uint16_t* error) {
  if (hdc == nullptr || rect == nullptr || data == nullptr) return fail(error, kErrParameter);
  platform::gdi::Point corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  platform::gdi::MapMode caller_mode =
      switch_map_mode(hdc, platform::gdi::MapMode::kText, corners, 2);
  BarCodeRect device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  int ok = draw_composite(hdc, device, type, data, options, error);
  corners[0] = {device.left, device.top};
  corners[1] = {device.right, device.bottom};
  switch_map_mode(hdc, caller_mode, corners, 2);
  *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return ok;
}
