#include "forms/platform/members/driver_forms.h"

#include <map>
#include <memory>
#include <mutex>

namespace printplatform {
namespace {

using platform::gdi::DeviceContext;
using platform::gdi::Metafile;

struct DriverForms {
  std::mutex lock;
  std::map<uint32_t, std::shared_ptr<const Metafile>> kept;
  std::map<const DeviceContext*, std::shared_ptr<const Metafile>> used;
  uint32_t last = 0;
};

DriverForms& forms() {
  static DriverForms all;
  return all;
}

}  // namespace

void attach_driver_form(DeviceContext* dc, const DevMode* record) {
  if (dc == nullptr || record == nullptr || record->driver_form == 0) return;
  std::lock_guard<std::mutex> guard(forms().lock);
  auto found = forms().kept.find(record->driver_form);
  if (found == forms().kept.end()) {
    forms().used.erase(dc);
    return;
  }
  forms().used[dc] = found->second;
}

bool draw_driver_form(DeviceContext& dc) {
  std::shared_ptr<const Metafile> form;
  {
    std::lock_guard<std::mutex> guard(forms().lock);
    auto found = forms().used.find(&dc);
    if (found == forms().used.end()) return true;
    form = found->second;
  }
  // The form's frame (hundredths of a millimetre) in the page's pixels,
  // from the sheet's corner, whatever mapping the caller set.
  const auto pixels = [](int32_t hundredths, int32_t dpi) {
    return static_cast<int32_t>((static_cast<int64_t>(hundredths) * dpi + 1270) / 2540);
  };
  using platform::gdi::DeviceCap;
  const int32_t left = -dc.device_cap(DeviceCap::kPhysicalOffsetX);
  const int32_t top = -dc.device_cap(DeviceCap::kPhysicalOffsetY);
  const platform::gdi::Rect dest{left, top, left + pixels(form->frame_width(), dc.device_cap(DeviceCap::kPixelsPerInchX)),
                                 top + pixels(form->frame_height(), dc.device_cap(DeviceCap::kPixelsPerInchY))};
  if (dc.save() == 0) return false;
  dc.set_map_mode(platform::gdi::MapMode::kText);
  dc.set_window_origin({0, 0});
  dc.set_viewport_origin({0, 0});
  const bool played = form->play(&dc, dest);
  dc.restore(-1);
  return played;
}

void forget_driver_form(DeviceContext* dc) {
  std::lock_guard<std::mutex> guard(forms().lock);
  forms().used.erase(dc);
}

}  // namespace printplatform

PRINTPLATFORM_API uint32_t ExDrv_KeepForm(platform::gdi::Metafile* form) {
  std::unique_ptr<platform::gdi::Metafile> owned(form);
  if (!owned) return 0;
  auto& all = printplatform::forms();
  std::lock_guard<std::mutex> guard(all.lock);
  if (all.kept.size() >= printplatform::kMaxDriverForms) return 0;
  const uint32_t number = ++all.last;
  all.kept.emplace(number, std::shared_ptr<const platform::gdi::Metafile>(owned.release()));
  return number;
}
