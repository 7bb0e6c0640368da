/*
 * Keeps the shown page, the zoom and the pages already reported as missing, and finds the zoom
 * steps and zoom box items that belong to a value.
 */
#include "forms/preview/pages/page_state.h"

#include <algorithm>

namespace printpreview {

void PageState::start(int32_t total_pages) {
  first_page = 1;
  last_page = total_pages;
  current_page = 1;
  min_zoom = 10.0;
  max_zoom = 400.0;
  zoom = 100.0;
  clear_missing_reported();
}

// Pages count from 1, so entry 0 is unused; a page out of range is never reported.
bool PageState::missing_reported(int32_t page) const {
  return page >= 1 && page <= kMaxPages && missing_reported_[static_cast<size_t>(page)] != 0;
}

void PageState::mark_missing_reported(int32_t page) {
  if (page >= 1 && page <= kMaxPages) missing_reported_[static_cast<size_t>(page)] = 1;
}

void PageState::clear_missing_reported() { std::fill(missing_reported_.begin(), missing_reported_.end(), 0); }

double zoom_out_step(double zoom) {
  // The largest step below the zoom; the smallest step at or below 25.
  for (size_t i = 1; i < kZoomSteps.size(); ++i)
    if (zoom <= kZoomSteps[i]) return kZoomSteps[i - 1];
  return kZoomSteps.back();
}

// From 100 this gives 150, from 120 also 150; from 400 upwards it stays at 400.
double zoom_in_step(double zoom) {
  for (double step : kZoomSteps)
    if (zoom < step) return step;
  return kZoomSteps.back();
}

// Steps are compared first, so a page width zoom of exactly 100 gives item 4, not kPageWidthItem.
int zoom_item_of(double value, const PageState& state) {
  for (size_t i = 0; i < kZoomSteps.size(); ++i)
    if (value == kZoomSteps[i]) return static_cast<int>(i);
  if (state.page_width_zoom > 0 && value == state.page_width_zoom) return kPageWidthItem;
  if (state.whole_page_zoom > 0 && value == state.whole_page_zoom) return kWholePageItem;
  return -1;
}

}  // namespace printpreview
