// Overlay elements built for the draw pass's tests, fuzz seeds and bench:
// figures and attributes in overlay units (positions given with y growing
// downward; the file stores y upward), and a P overlay file of a body form
// holding them.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "forms/overlay/tests/overlay_fixture.h"

namespace overlay_elements {

using overlay_fixture::Bytes;
using overlay_fixture::append;

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) append(b, p);
  return b;
}
inline Bytes w(std::initializer_list<uint16_t> list) { return overlay_fixture::words(list); }
// A position: X, then Y negated (the file's y grows upward), so (x, y)
// lands at logical (x + 1, y + 1).
inline Bytes at(int x, int y) { return w({uint16_t(x), uint16_t(-y)}); }

// Figures.
inline Bytes rect(int x1, int y1, int x2, int y2) { return cat({w({0x4168}), at(x1, y1), at(x2, y2)}); }
inline Bytes circle(int x, int y, int r) { return cat({w({0x4186}), at(x, y), w({uint16_t(r)})}); }
inline Bytes ellipse(int x, int y, int rx, int ry) {
  return cat({w({0x422C}), at(x, y), at(x + rx, y), at(x, y + ry)});
}
inline Bytes segment(int x1, int y1, int x2, int y2) { return cat({w({0x4048}), at(x1, y1), at(x2, y2)}); }
// A line primitive: `count` lines from (x1, y1)-(x2, y2), the last starting
// at `repeat`; width in overlay units.
inline Bytes line(int x1, int y1, int x2, int y2, int width, int count = 1, int rx = -1, int ry = -1) {
  if (rx < 0) rx = x1, ry = y1;
  return cat({w({0x415C, 0, 12, 0}), at(x1, y1), at(x2, y2), at(rx, ry), w({0, uint16_t(count), 0}),
              w({uint16_t(width > 0 ? width - 1 : 0), 0})});
}
inline Bytes escape(uint16_t id, std::initializer_list<uint16_t> rest = {0, 0}) {
  Bytes body = w({id});
  append(body, w(rest));
  return cat({w({uint16_t(0x6020 | body.size())}), body});
}
inline Bytes escape9(uint32_t flags) { return escape(9, {0, uint16_t(flags >> 16), uint16_t(flags)}); }
inline Bytes escape19() { return escape(19); }
// A corner arc: centre, start vector, radius.
inline Bytes arc(int x, int y, int vx, int vy, int r, bool open = true) {
  return cat({w({uint16_t(open ? 0x41EE : 0x420E)}), at(x, y), w({uint16_t(vx), uint16_t(vy), 0, 0, uint16_t(r)})});
}
// Attributes.
inline Bytes line_width(int v) { return w({0x5062, uint16_t(v)}); }
inline Bytes line_colour(int i) { return w({0x5082, uint16_t(i << 8)}); }
inline Bytes line_type(int t) { return w({0x5042, uint16_t(t)}); }
inline Bytes edge_colour(int i) { return w({0x53A2, uint16_t(i << 8)}); }
inline Bytes edge_width(int v) { return w({0x5382, uint16_t(v)}); }
inline Bytes edge_visible(int v) { return w({0x53C2, uint16_t(v)}); }
inline Bytes fill_colour(int i) { return w({0x52E2, uint16_t(i << 8)}); }
inline Bytes hatched() { return w({0x52C2, 3}); }
inline Bytes hatch_index(int v) { return w({0x5302, uint16_t(v)}); }
// Text: TEXT in its long form (short when `short_form`) and box text, the
// text bytes as given; the text attributes.
inline Bytes text(int x, int y, const Bytes& bytes, bool short_form = false) {
  Bytes params = cat({at(x, y), w({0, uint16_t(bytes.size())}), bytes});
  if (short_form) return cat({w({uint16_t(0x4080 | params.size())}), params});
  return cat({w({0x409F, uint16_t(params.size())}), params});
}
inline Bytes box_text(int x, int y, int height, int width, const Bytes& bytes) {
  Bytes params = cat({at(x, y), w({uint16_t(height), uint16_t(width), 0, 0, 0, uint16_t(bytes.size()), 0}), bytes});
  return cat({w({0x429F, uint16_t(params.size())}), params});
}
inline Bytes text_font_index(int v) { return w({0x5142, uint16_t(v)}); }
inline Bytes expansion(uint32_t fixed) { return w({0x5184, uint16_t(fixed >> 16), uint16_t(fixed)}); }
inline Bytes spacing(int32_t fixed) { return w({0x51A4, uint16_t(uint32_t(fixed) >> 16), uint16_t(fixed)}); }
inline Bytes text_colour(int i) { return w({0x51C2, uint16_t(i << 8)}); }
inline Bytes char_height(int h) { return w({0x51E2, uint16_t(h)}); }
inline Bytes orientation(int ux, int uy, int bx, int by) {
  return w({0x5208, uint16_t(ux), uint16_t(uy), uint16_t(bx), uint16_t(by)});
}
inline Bytes alignment(int mode, int axis) { return w({0x5264, 0, uint16_t(mode << 8 | axis)}); }
inline Bytes text_extent(int x1, int y1, int x2, int y2) { return cat({w({0x528A, 0}), at(x1, y1), at(x2, y2)}); }
inline Bytes text_attributes(int bits) { return w({0x5482, uint16_t(bits)}); }
inline Bytes font_selection(int which, int index) { return w({0x54A6, uint16_t(which << 8), 0, uint16_t(index)}); }
struct BoxLayout {
  int vertical = 0, flags = 0, top = 0, bottom = 0, right = 0, left = 0, pitch = 0, placement = 0;
};
inline Bytes box_layout(const BoxLayout& l) {
  return w({0x5510, uint16_t(l.vertical), uint16_t(l.flags), uint16_t(l.top), uint16_t(l.bottom), uint16_t(l.right),
            uint16_t(l.left), uint16_t(l.pitch), uint16_t(l.placement)});
}
inline Bytes end_picture() { return w({0x00A0}); }
// A COLOUR TABLE of red, green, blue entries.
inline Bytes colour_table(std::initializer_list<uint32_t> rgb) {
  Bytes b = w({uint16_t(0x5440 | (4 + 4 * rgb.size())), 0, 0});
  for (uint32_t c : rgb) append(b, w({uint16_t(c >> 8), uint16_t((c & 0xFF) << 8)}));
  return b;
}

// An overlay file of a body form (0, 1 or 2) holding `picture` (END
// PICTURE added) behind the definitions.
inline Bytes overlay_of(int body_form, const Bytes& picture, const Bytes& definitions = {}) {
  overlay_fixture::Picture p;
  p.record_form = body_form + 1;
  p.descriptor = cat({overlay_fixture::metafile_version(1), overlay_fixture::escape68(2), definitions,
                      overlay_fixture::descriptor_end()});
  p.picture = cat({picture, end_picture()});
  return overlay_fixture::picture_file(p);
}

// A G-form overlay with an ASCII tag holding `picture`: Shift JIS text
// (code 5) or single-byte text (code 4).
inline Bytes ascii_overlay_of(const Bytes& picture, uint16_t code = 5, const Bytes& definitions = {}) {
  overlay_fixture::Picture p;
  p.ebcdic = false;
  p.record_form = 3;
  p.descriptor = cat({overlay_fixture::metafile_version(1), overlay_fixture::escape68(code), definitions,
                      overlay_fixture::descriptor_end()});
  p.picture = cat({picture, end_picture()});
  return overlay_fixture::picture_file(p);
}

}  // namespace overlay_elements
