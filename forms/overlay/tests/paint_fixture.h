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
#include "forms/overlay/tests/pass_handle.h"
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
  int32_t character_extra;
  friend bool operator==(const DcState&, const DcState&) = default;
};
inline DcState state_of(gdi::DeviceContext* dc) {
  const gdi::Mapping& m = dc->mapping();
  gdi::Color text = dc->set_text_color(gdi::kBlack);
  dc->set_text_color(text);
  return {m.mode(), m.window_origin(), m.viewport_origin(), m.window_extent(), m.viewport_extent(),
          dc->background_color(), text, dc->pen(), dc->brush(), dc->font(), dc->character_extra()};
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
  dc->set_character_extra(25);
}

// A plug-in handle with its work areas, a read request and a device context.
class PassRig : public pass_handle::PassHandle {
 public:
  explicit PassRig(int32_t inches = 2) {
    dc_ = gdi::DeviceContext::create_image(600 * inches, 600 * inches, 600, 600);
    handle.dc = dc_;
    handle.lineQuality = 1;  // y downward: the primitives draw
  }
  ~PassRig() { gdi::DeviceContext::destroy(dc_); }

  // Writes the file and reads it as the print files do: 0 or the reader's result.
  int32_t read(const Bytes& file) {
    std::string path = dir_.file("OVL.OVD");
    overlay_fixture::write_file(path, file);
    return read_file(path);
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

  // Draws the overlay read on one page of a PDF document of `pixels`
  // square at 600 dpi: the pass's result, -99 when no document was made.
  int32_t draw_on_pdf(const std::string& path, int32_t pixels) {
    gdi::DeviceContext* page = gdi::DeviceContext::create_pdf(path, pixels, pixels, 600);
    if (page == nullptr) return -99;
    page->start_page();
    handle.dc = page;
    int32_t result = draw();
    handle.dc = dc_;
    page->end_page();
    gdi::DeviceContext::destroy(page);
    return result;
  }

  gdi::DeviceContext* dc() const { return dc_; }
  // The pixel at overlay position (x, y) as the elements give it.
  gdi::Color at(int x, int y) const { return dc_->pixel({(x + 1) * 600 / 1440, (y + 1) * 600 / 1440}); }
  bool ink(int x, int y) const { return at(x, y) != gdi::kWhite; }

 private:
  testing_support::TempDir dir_;
  gdi::DeviceContext* dc_;
};

}  // namespace paint_fixture
