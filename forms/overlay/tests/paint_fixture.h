// Overlays of the three body forms built element by element, read through
// pcom_foreadd33 and drawn through p_foprintgdi on a 600 dpi image: the
// elements (positions in overlay units, y growing upward in the file), a
// plug-in handle with its work areas, and the device context state a pass
// must leave as it found it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/overlay/overlay.h"
#include "forms/overlay/tests/overlay_fixture.h"
#include "platform/gdi/device_context.h"
#include "testing/temp_dir.h"

BACKDROP_API int32_t p_foprintgdi(OverlayPluginHandle* handle, OverlayReadRequest* request);

namespace paint_fixture {

namespace gdi = platform::gdi;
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

// What a pass must leave as it found it.
struct DcState {
  gdi::MapMode mode;
  gdi::Point window_origin, viewport_origin;
  gdi::Extent window_extent, viewport_extent;
  gdi::Color background, text;
  gdi::Object *pen, *brush, *font;
  friend bool operator==(const DcState&, const DcState&) = default;
};
inline DcState state_of(gdi::DeviceContext* dc) {
  const gdi::Mapping& m = dc->mapping();
  gdi::Color text = dc->set_text_color(gdi::kBlack);
  dc->set_text_color(text);
  return {m.mode(), m.window_origin(), m.viewport_origin(), m.window_extent(), m.viewport_extent(),
          dc->background_color(), text, dc->pen(), dc->brush(), dc->font()};
}
// A device context state no pass sets up itself.
inline void unusual_state(gdi::DeviceContext* dc) {
  dc->set_map_mode(gdi::MapMode::kAnisotropic);
  dc->set_window_extent({300, 300});
  dc->set_viewport_extent({200, 100});
  dc->set_window_origin({7, 9});
  dc->set_viewport_origin({3, 4});
  dc->set_background_color(gdi::rgb(1, 2, 3));
  dc->set_text_color(gdi::rgb(4, 5, 6));
}

// A plug-in handle with its work areas, a read request and a device context.
class PassRig {
 public:
  explicit PassRig(int32_t inches = 2) {
    dc_ = gdi::DeviceContext::create_image(600 * inches, 600 * inches, 600, 600);
    for (int i = 0; i < 2; ++i) {
      scratch_[i].assign(kWorkAreaSize, 0);
      scratch_nodes_[i].area = scratch_[i].data();
    }
    scratch_nodes_[0].next = &scratch_nodes_[1];
    state_.assign(kStateAreaSize, 0);
    state_node_.area = state_.data();
    handle.areaList2 = &scratch_nodes_[0];
    handle.stateAreaList = &state_node_;
    handle.dc = dc_;
    handle.lineQuality = 1;  // y downward: the primitives draw
  }
  ~PassRig() { gdi::DeviceContext::destroy(dc_); }
  PassRig(const PassRig&) = delete;
  PassRig& operator=(const PassRig&) = delete;

  // Writes the file and reads it as the print files do: 0 or the reader's result.
  int32_t read(const Bytes& file) {
    std::string path = dir_.file("OVL.OVD");
    overlay_fixture::write_file(path, file);
    int32_t size = 0;
    if (int32_t r = pcom_fogetreadsize(path.c_str(), &size, nullptr); r != 0) return r;
    buffer_.assign(size_t(size), 0);
    request = {};
    request.dataBuffer = buffer_.data();
    request.bufferSize = size;
    return pcom_foreadd33(1, path.c_str(), buffer_.data(), &request.bufferSize, &request.bytesRead,
                          &request.overlayKind, &request.recordForm, &request.codeType, nullptr);
  }
  int32_t draw() { return p_foprintgdi(&handle, &request); }
  // Reads and draws; ADD_FAILURE when the read fails.
  int32_t print(const Bytes& file) {
    int32_t r = read(file);
    if (r != 0) {
      ADD_FAILURE() << "read " << r;
      return r;
    }
    return draw();
  }

  gdi::DeviceContext* dc() const { return dc_; }
  OverlayDrawState* draw_state() { return reinterpret_cast<OverlayDrawState*>(state_.data()); }
  // The pixel at overlay position (x, y) as the elements give it.
  gdi::Color at(int x, int y) const { return dc_->pixel({(x + 1) * 600 / 1440, (y + 1) * 600 / 1440}); }
  bool ink(int x, int y) const { return at(x, y) != gdi::kWhite; }
  int64_t ink_count() const {
    int64_t n = 0;
    int32_t wpx = dc_->device_cap(gdi::DeviceCap::kWidthPixels), hpx = dc_->device_cap(gdi::DeviceCap::kHeightPixels);
    for (int32_t y = 0; y < hpx; ++y)
      for (int32_t x = 0; x < wpx; ++x) n += dc_->pixel({x, y}) != gdi::kWhite;
    return n;
  }
  void clear() {
    gdi::DeviceContext::destroy(dc_);
    int32_t wpx = 600 * 2;
    dc_ = gdi::DeviceContext::create_image(wpx, wpx, 600, 600);
    handle.dc = dc_;
  }

  OverlayPluginHandle handle{};
  OverlayReadRequest request{};

 private:
  testing_support::TempDir dir_;
  gdi::DeviceContext* dc_;
  std::vector<uint8_t> scratch_[2], state_, buffer_;
  OverlayWorkArea scratch_nodes_[2]{}, state_node_{};
};

}  // namespace paint_fixture
