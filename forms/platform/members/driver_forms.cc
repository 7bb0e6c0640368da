/*
 * Keeps recorded pages under numbers and plays one beneath the pages of a context bound to it. A
 * recording enters through the exported call, which hands out its number; attaching binds a
 * context to that number, and drawing looks the binding up again. One table shared by the whole
 * process, behind a single mutex, holds both the recordings and the bindings.
 */
#include "forms/platform/members/driver_forms.h"

#include <map>
#include <memory>
#include <mutex>

#include "forms/platform/members/metric_lengths.h"

namespace printplatform {
namespace {

using platform::gdi::DeviceContext;
using platform::gdi::Metafile;

struct DriverForms {
  std::mutex lock;
  std::map<uint32_t, std::shared_ptr<const Metafile>> kept;
  // Each number held here is also a key of `kept`, so draw_driver_form can use at() without a
  // check.
  std::map<const DeviceContext*, uint32_t> used;
  uint32_t last = 0;
};

DriverForms& forms() {
  static DriverForms all;
  return all;
}

// A form goes when the last context that printed it no longer does, so
// that the jobs of a long-running program do not pile their forms up.
// Called under the lock.
void drop_use(const DeviceContext* dc) {
  auto found = forms().used.find(dc);
  if (found == forms().used.end()) return;
  const uint32_t number = found->second;
  forms().used.erase(found);
  for (const auto& [context, used] : forms().used)
    if (used == number) return;
  forms().kept.erase(number);
}

}  // namespace

void attach_driver_form(DeviceContext* dc, const DevMode* record) {
  if (dc == nullptr || record == nullptr || record->driver_form == 0) return;
  std::lock_guard<std::mutex> guard(forms().lock);
  auto found = forms().kept.find(record->driver_form);
  if (found == forms().kept.end()) {
    drop_use(dc);
    return;
  }
  // Attaching the same number again must not drop the use first: if this were its only context,
  // the form would be erased and the new entry would name nothing.
  if (auto used = forms().used.find(dc); used != forms().used.end() && used->second != record->driver_form)
    drop_use(dc);
  forms().used[dc] = record->driver_form;
}

bool draw_driver_form(DeviceContext& dc) {
  std::shared_ptr<const Metafile> form;
  {
    std::lock_guard<std::mutex> guard(forms().lock);
    auto found = forms().used.find(&dc);
    if (found == forms().used.end()) return true;
    // The shared pointer keeps the form alive while it plays outside the lock, even if another
    // thread drops its last use.
    form = forms().kept.at(found->second);
  }
  // The form's frame (hundredths of a millimetre) in the page's pixels,
  // from the sheet's corner, whatever mapping the caller set.
  using platform::gdi::DeviceCap;
  // With an offset of 100 pixels the form starts at -100; a frame width of 2540 at 600 pixels per
  // inch spans 600 pixels.
  const int32_t left = -dc.device_cap(DeviceCap::kPhysicalOffsetX);
  const int32_t top = -dc.device_cap(DeviceCap::kPhysicalOffsetY);
  const int32_t width = hundredths_mm_to_pixels(form->frame_width(), dc.device_cap(DeviceCap::kPixelsPerInchX));
  const int32_t height = hundredths_mm_to_pixels(form->frame_height(), dc.device_cap(DeviceCap::kPixelsPerInchY));
  const platform::gdi::Rect dest{left, top, left + width, top + height};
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
  drop_use(dc);
}

}  // namespace printplatform

PRINTPLATFORM_API uint32_t ExDrv_KeepForm(platform::gdi::Metafile* form) {
  std::unique_ptr<platform::gdi::Metafile> owned(form);
  if (!owned) return 0;
  auto& all = printplatform::forms();
  std::lock_guard<std::mutex> guard(all.lock);
  if (all.kept.size() >= printplatform::kMaxDriverForms) return 0;
  // Counting before use makes the first number 1, leaving 0 to mean no form.
  const uint32_t number = ++all.last;
  all.kept[number] = std::shared_ptr<const platform::gdi::Metafile>(owned.release());
  return number;
}
