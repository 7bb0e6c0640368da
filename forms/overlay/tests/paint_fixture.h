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
#include "forms/overlay/tests/overlay_elements.h"
#include "platform/gdi/device_context.h"
#include "testing/temp_dir.h"

BACKDROP_API int32_t p_foprintgdi(OverlayPluginHandle* handle, OverlayReadRequest* request);

namespace paint_fixture {

namespace gdi = platform::gdi;
using namespace overlay_elements;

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
