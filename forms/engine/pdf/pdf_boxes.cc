// Boxes on the PDF device: a border of all sides as one rectangle, the
// partial borders as an open polyline or as separate sides, rounded
// corners as a path of quarter arcs, and fills.
#include <cstring>

#include "forms/engine/pdf/pdf_drawing.h"
#include "forms/engine/session/session_block.h"

namespace formengine {
namespace {

constexpr uint16_t kRoundedCorners = 0x0200;   // capability word 1
constexpr int kLeft = 1, kBottom = 2, kRight = 4, kTop = 8, kAllSides = 15;

constexpr PdfDrawingCall kRectCall{kPdfRect, "zqpdf_func_rect", "zqpdf_box", 0x0EF1, 0x4EF1};
constexpr PdfDrawingCall kLineCall{kPdfLnes, "zqpdf_func_lnes", "zqpdf_box", 0x0EF0, 0x4EF0};
constexpr PdfDrawingCall kPathCall{kPdfPath, "zqpdf_func_path", "zqpdf_box", 0x0EF1, 0x4EF1};
constexpr PdfDrawingCall kArcCall{kPdfArctocurve, "zqpdf_func_arc", "zqpdf_box", 0x0EF1, 0x4EF1};

// The corners clockwise from the top left, with the radius each takes
// (the record keeps top left, bottom left, top right, bottom right).
enum Corner { kTL, kTR, kBR, kBL };
constexpr int kRadiusOf[4] = {0, 2, 3, 1};

struct Corners {
  int32_t x[4];
  int32_t y[4];
};

Corners corners_of(const PdfBoxRequest& box) {
  return {{box.x1, box.x2, box.x2, box.x1}, {box.y1, box.y1, box.y2, box.y2}};
}

// Polylines of the open border kinds 3 to 10, as corners.
constexpr struct { uint16_t kind; int count; Corner points[4]; } kPolylines[] = {
    {3, 4, {kBL, kTL, kTR, kBR}}, {4, 4, {kTR, kBR, kBL, kTL}}, {5, 4, {kBR, kBL, kTL, kTR}},
    {6, 4, {kTL, kTR, kBR, kBL}}, {7, 3, {kBL, kTL, kTR}},      {8, 3, {kBR, kBL, kTL}},
    {9, 3, {kTL, kTR, kBR}},      {10, 3, {kTR, kBR, kBL}}};

// The sides of every partial border kind.
int sides_of(uint16_t kind) {
  static constexpr struct { uint16_t kind; int sides; } kSides[] = {
      {3, kLeft | kTop | kRight},    {4, kRight | kBottom | kLeft}, {5, kBottom | kLeft | kTop},
      {6, kTop | kRight | kBottom},  {7, kLeft | kTop},             {8, kBottom | kLeft},
      {9, kTop | kRight},            {10, kRight | kBottom},        {11, kLeft | kRight},
      {12, kBottom | kTop},          {13, kLeft},                   {14, kTop},
      {15, kRight},                  {16, kBottom}};
  if (kind == 1) return kAllSides;
  for (const auto& entry : kSides)
    if (entry.kind == kind) return entry.sides;
  return 0;
}

struct Drawing {
  ZqErrCtx* ctx;
  Ditbl* ditbl;
  PdfDevtbl* device;
  const PdfBoxRequest& box;

  Meta2PdfPosition corner(Corner at) const {
    const Corners c = corners_of(box);
    return pdf_point(device, c.x[at], c.y[at]);
  }

  int32_t lines(const Meta2PdfLineAttr& attr, int count, const Meta2PdfPosition* points) const {
    auto draw = reinterpret_cast<Meta2PdfLnes>(device->entries[kPdfLnes]);
    if (draw == nullptr) return pdf_drawing_failure(ctx, kLineCall, true, 0);
    const int32_t result = pdf_locked(device, [&] { return draw(device->context, &attr, count, points); });
    return result == 0 ? 0 : pdf_drawing_failure(ctx, kLineCall, false, result);
  }

  int32_t rect(const Meta2PdfLineAttr& line, const Meta2PdfFillAttr& fill) const {
    auto draw = reinterpret_cast<Meta2PdfRect>(device->entries[kPdfRect]);
    if (draw == nullptr) return pdf_drawing_failure(ctx, kRectCall, true, 0);
    const Meta2PdfPosition first = corner(kTL);
    const Meta2PdfPosition second = corner(kBR);
    const int32_t result = pdf_locked(device, [&] { return draw(device->context, &line, &fill, &first, &second); });
    return result == 0 ? 0 : pdf_drawing_failure(ctx, kRectCall, false, result);
  }

  int32_t path(const Meta2PdfLineAttr& line, const Meta2PdfFillAttr& fill, int sides) const {
    auto arc = reinterpret_cast<Meta2PdfArcToCurve>(device->entries[kPdfArctocurve]);
    auto draw = reinterpret_cast<Meta2PdfPath>(device->entries[kPdfPath]);
    if (arc == nullptr) return pdf_drawing_failure(ctx, kArcCall, true, 0);
    if (draw == nullptr) return pdf_drawing_failure(ctx, kPathCall, true, 0);
    Meta2PdfPathElement elements[32];
    int32_t failed = 0;
    const int count = pdf_rounded_path(arc, box, device->page_height, sides, elements, &failed);
    if (count < 0) return pdf_drawing_failure(ctx, kArcCall, false, failed);
    const int32_t result = pdf_locked(device, [&] { return draw(device->context, &line, &fill, 0, count, elements); });
    return result == 0 ? 0 : pdf_drawing_failure(ctx, kPathCall, false, result);
  }

  // A square border of a partial kind.
  int32_t partial(const Meta2PdfLineAttr& attr) const {
    for (const auto& polyline : kPolylines) {
      if (polyline.kind != box.border_kind) continue;
      Meta2PdfPosition points[4];
      for (int i = 0; i < polyline.count; ++i) points[i] = corner(polyline.points[i]);
      return lines(attr, polyline.count, points);
    }
    // Separate sides, in the order left, top, right, bottom.
    static constexpr struct { int side; Corner from, to; } kOrder[] = {
        {kLeft, kTL, kBL}, {kTop, kTL, kTR}, {kRight, kTR, kBR}, {kBottom, kBL, kBR}};
    const int sides = sides_of(box.border_kind);
    for (const auto& side : kOrder) {
      if ((sides & side.side) == 0) continue;
      const Meta2PdfPosition points[2] = {corner(side.from), corner(side.to)};
      if (lines(attr, 2, points) != 0) return -1;
    }
    return 0;
  }
};

}  // namespace

int pdf_rounded_path(Meta2PdfArcToCurve arc, const PdfBoxRequest& box, double page_height, int sides,
                     Meta2PdfPathElement elements[32], int32_t* failed) {
  // In form space here (hundredths, Y down); every point is turned into
  // PDF space as it is stored.
  const Corners c = corners_of(box);
  const auto pdf = [&](double x, double y) { return Meta2PdfPosition{x / 100.0, (page_height - y) / 100.0}; };
  // The side that ends at each corner and the side that starts there.
  static constexpr int kSideInto[4] = {kLeft, kTop, kRight, kBottom};
  static constexpr int kSideOut[4] = {kTop, kRight, kBottom, kLeft};
  // Unit steps towards the corner along its incoming side, and away from
  // it along its outgoing side.
  static constexpr int kInto[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  static constexpr int kOut[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  int count = 0;
  const auto add = [&](int32_t type, const Meta2PdfPosition& at) { elements[count++] = {type, at.x, at.y}; };
  // A partial outline starts at a drawn side whose side before is not
  // drawn; the whole outline at the top-left corner.
  int first = 0;
  if (sides != kAllSides) {
    first = -1;
    for (int i = 0; i < 4 && first < 0; ++i)
      if ((sides & kSideOut[i]) != 0 && (sides & kSideInto[i]) == 0) first = i;
    if (first < 0) return 0;
  }
  bool open = false;
  for (int step = 0; step < 4; ++step) {
    const int k = (first + step) % 4;
    const bool into = (sides & kSideInto[k]) != 0;
    const bool out = (sides & kSideOut[k]) != 0;
    const double r = box.radii[kRadiusOf[k]];
    const double cx = c.x[k];
    const double cy = c.y[k];
    if (into && out && r != 0) {
      const Meta2PdfPosition start = pdf(cx - kInto[k][0] * r, cy - kInto[k][1] * r);
      const Meta2PdfPosition end = pdf(cx + kOut[k][0] * r, cy + kOut[k][1] * r);
      const Meta2PdfPosition centre = pdf(cx - kInto[k][0] * r + kOut[k][0] * r, cy - kInto[k][1] * r + kOut[k][1] * r);
      Meta2PdfPosition curve[4];
      const int32_t result = arc(curve, &centre, &start, &end, r / 100.0, 1);
      if (result < 0) {
        *failed = result;
        return -1;
      }
      add(open ? kPathLine : kPathMove, curve[0]);
      for (int i = 1; i < 4; ++i) add(kPathCurve, curve[i]);
      open = true;
    } else if (out || into) {
      // A plain corner; one that ends the run stops the subpath there.
      add(open ? kPathLine : kPathMove, pdf(cx, cy));
      open = out;
    } else {
      open = false;
    }
  }
  // A partial outline starts where a side before is not drawn, so only
  // the whole outline comes back round to its start.
  if (sides == kAllSides) elements[count++] = {kPathClose, 0, 0};
  return count;
}

extern "C" int32_t zqpdf_box(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const PdfBoxRequest* box) {
  const Drawing drawing{ctx, ditbl, device, *box};
  const bool any_radius = box->radii[0] != 0 || box->radii[1] != 0 || box->radii[2] != 0 || box->radii[3] != 0;
  const bool rounded = any_radius && (ditbl->prinf->stream_output.caps1 & kRoundedCorners) != 0;
  Meta2PdfFillAttr no_fill{};
  no_fill.pattern = -1;
  if (box->border.kind != 0) {
    const int sides = sides_of(box->border_kind);
    // Kind 2 and kinds outside the table draw nothing.
    if (sides == 0) return 0;
    double dashes[6] = {};
    const Meta2PdfLineAttr line = zqpdf_lineattr(ditbl, box->border, dashes);
    if (rounded) return drawing.path(line, no_fill, sides);
    return sides == kAllSides ? drawing.rect(line, no_fill) : drawing.partial(line);
  }
  const Meta2PdfFillAttr fill = zqpdf_fillattr(ditbl, box->fill_pattern, box->fill_density, box->fill_colour);
  if (fill.pattern < 0) return 0;
  Meta2PdfLineAttr no_line{};
  no_line.pattern = -1;
  return rounded ? drawing.path(no_line, fill, kAllSides) : drawing.rect(no_line, fill);
}

}  // namespace formengine
