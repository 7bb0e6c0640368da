// The page state of the preview: which pages there are, which one is shown,
// the zoom and its limits, and the pages whose missing page file has been
// reported already.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace printpreview {

inline constexpr int32_t kMaxPages = 99'999;
// The zoom steps, per cent, in the order of the zoom box's first items.
inline constexpr std::array<double, 8> kZoomSteps = {10, 25, 50, 75, 100, 150, 200, 400};
// The zoom box's last two items.
inline constexpr int kPageWidthItem = 8;
inline constexpr int kWholePageItem = 9;

struct PageState {
  int32_t first_page = 1;
  int32_t last_page = 1;
  int32_t current_page = 1;
  double min_zoom = 10.0;
  double max_zoom = 400.0;
  double zoom = 100.0;  // per cent
  // Worked out when the page width or whole page item shows a page; 0 until then.
  double page_width_zoom = 0.0;
  double whole_page_zoom = 0.0;

  // A new job of `total_pages` pages, shown from the first page.
  void start(int32_t total_pages);
  bool missing_reported(int32_t page) const;
  void mark_missing_reported(int32_t page);
  void clear_missing_reported();

 private:
  std::vector<uint8_t> missing_reported_ = std::vector<uint8_t>(kMaxPages + 1, 0);
};

// The next lower and next higher zoom step.
double zoom_out_step(double zoom);
double zoom_in_step(double zoom);
// The zoom box item of a value: a step, else the page width or whole page
// zoom of `state` once worked out; -1 for none.
int zoom_item_of(double value, const PageState& state);

}  // namespace printpreview
