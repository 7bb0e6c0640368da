#include "platform/gdi/axis_stroke.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

namespace platform::gdi {

namespace {

constexpr int32_t kWidestPen = 256;
// The probe segment's length: its ends' shapes lie well apart.
int32_t probe_length(int32_t width) { return 2 * width + 4; }

// One row (or column) across the stroke: `across` from the segment's line,
// covering from `lead` to the segment's length plus `tail`, measured along
// the direction of drawing from its start.
struct Reach {
  int32_t across;
  int32_t lead;
  int32_t tail;
};
using Profile = std::vector<Reach>;

struct Direction {
  int32_t ux, uy;  // along
};
constexpr Direction kDirections[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

int direction_of(Point from, Point to) {
  if (from.y == to.y) return to.x > from.x ? 0 : 1;
  return to.y > from.y ? 2 : 3;
}

// Strokes the probe with cairo as the device context strokes a segment and
// reads each row's reach back; nothing when a row is not one run.
std::optional<Profile> learn(int32_t width, LineCap cap, int direction) {
  static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_SQUARE, CAIRO_LINE_CAP_ROUND};
  const Direction d = kDirections[direction];
  const int32_t length = probe_length(width), margin = width + 4;
  const int32_t along_size = length + 2 * margin, across_size = 2 * margin;
  const int32_t w = d.ux != 0 ? along_size : across_size, h = d.ux != 0 ? across_size : along_size;
  // The start: the near end for a forward direction, the far one backward.
  const Point start{margin + (d.ux < 0 ? length : 0), margin + (d.uy < 0 ? length : 0)};
  const Point finish{start.x + d.ux * length, start.y + d.uy * length};
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, caps[int(cap)]);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, start.x + 0.5, start.y + 0.5);
  cairo_line_to(cr, finish.x + 0.5, finish.y + 0.5);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  auto covered = [&](int32_t along, int32_t across) {
    // Along and across offsets from the start to the pixel.
    int32_t x = d.ux != 0 ? start.x + d.ux * along : start.x + across;
    int32_t y = d.ux != 0 ? start.y + across : start.y + d.uy * along;
    return data[y * stride + x] != 0;
  };
  Profile profile;
  bool whole = true;
  for (int32_t across = -margin; across < margin && whole; ++across) {
    int32_t first = 0, last = -1;
    bool seen = false, ended = false;
    for (int32_t along = 1 - margin; along < length + margin - 1; ++along) {
      if (!covered(along, across)) {
        ended = seen;
        continue;
      }
      if (ended) whole = false;
      if (!seen) first = along;
      seen = true;
      last = along;
    }
    if (seen) profile.push_back({across, first, last - length});
  }
  cairo_surface_destroy(s);
  // A row whose run would be empty for a one-pixel segment does not hold
  // for every length.
  for (const Reach& r : profile)
    if (r.lead > 1 + r.tail) whole = false;
  if (!whole || profile.empty()) return std::nullopt;
  return profile;
}

// The profiles learnt so far, per thread (nothing to lock).
const Profile* profile_of(int32_t width, LineCap cap, int direction) {
  thread_local std::map<int32_t, std::optional<Profile>> known;
  const int32_t key = (width * 3 + int32_t(cap)) * 4 + direction;
  auto found = known.find(key);
  if (found == known.end()) found = known.emplace(key, learn(width, cap, direction)).first;
  return found->second ? &*found->second : nullptr;
}

}  // namespace

bool axis_stroke_boxes(Point from, Point to, int32_t width, LineCap cap, std::vector<Rect>& boxes) {
  if (width < 1 || width > kWidestPen || from == to || (from.x != to.x && from.y != to.y)) return false;
  const int direction = direction_of(from, to);
  const Profile* profile = profile_of(width, cap, direction);
  if (profile == nullptr) return false;
  const Direction d = kDirections[direction];
  const int32_t length = std::abs(to.x - from.x) + std::abs(to.y - from.y);
  boxes.clear();
  for (size_t i = 0; i < profile->size();) {
    // Neighbouring rows of the same reach make one box.
    const Reach& r = (*profile)[i];
    size_t j = i + 1;
    while (j < profile->size() && (*profile)[j].lead == r.lead && (*profile)[j].tail == r.tail &&
           (*profile)[j].across == (*profile)[j - 1].across + 1)
      ++j;
    const int32_t across0 = r.across, across1 = (*profile)[j - 1].across + 1;
    // Along from lead to length + tail, both included.
    const int32_t a0 = r.lead, a1 = length + r.tail;
    if (d.ux != 0) {
      int32_t x0 = from.x + d.ux * a0, x1 = from.x + d.ux * a1;
      boxes.push_back({std::min(x0, x1), from.y + across0, std::max(x0, x1) + 1, from.y + across1});
    } else {
      int32_t y0 = from.y + d.uy * a0, y1 = from.y + d.uy * a1;
      boxes.push_back({from.x + across0, std::min(y0, y1), from.x + across1, std::max(y0, y1) + 1});
    }
    i = j;
  }
  return true;
}

}  // namespace platform::gdi
