// The dialog's page ranges into the page selection bitmap.
#include "forms/engine/printer/settings/page_ranges.h"

namespace formengine {
namespace {

constexpr uint8_t kPagesChosen = 0x2;
constexpr uint8_t kPageList = 0x4;

void mark(uint8_t* bitmap, uint32_t size, uint32_t first, uint32_t last) {
  if (first > last) {
    const uint32_t swap = first;
    first = last;
    last = swap;
  }
  for (uint32_t page = first; page <= last; ++page)
    if (page / 8 < size) bitmap[page / 8] |= static_cast<uint8_t>(0x80 >> (page % 8));
}

bool good_page(uint32_t page) { return page != 0 && page <= kHighestPage; }

}  // namespace

int32_t record_page_ranges(const printplatform::PrintDlgRequest& request, uint8_t* bitmap, uint32_t size) {
  if (bitmap == nullptr || size == 0) return -1;
  auto in_force = [&](bool on) {
    if (on) bitmap[0] |= 0x80;
    else bitmap[0] &= 0x7F;
    return on ? 0 : -1;
  };
  if ((request.print_range & kPageList) != 0 && request.page_ranges != nullptr) {
    // Never more ranges than the list was made to hold.
    const uint32_t count = request.page_range_count < request.page_range_capacity ? request.page_range_count
                                                                                  : request.page_range_capacity;
    for (uint32_t i = 0; i < count; ++i) {
      const printplatform::PrintPageRange& range = request.page_ranges[i];
      if (!good_page(range.from_page) || !good_page(range.to_page)) return in_force(false);
      mark(bitmap, size, range.from_page, range.to_page);
    }
    return in_force(true);
  }
  if ((request.print_range & kPagesChosen) != 0 && request.from_page != 0 && request.to_page != 0) {
    mark(bitmap, size, request.from_page, request.to_page);
    return in_force(true);
  }
  return in_force(false);
}

}  // namespace formengine
