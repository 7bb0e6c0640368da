#include "diagnostics/faultreport/report/report_area.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "diagnostics/faultreport/report/report_settings.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/memory/reserved_range.h"

namespace faultreport {
namespace {

size_t whole_pages(size_t bytes, size_t page) { return (bytes + page - 1) / page * page; }

}  // namespace

// The header's fields live in the object, out of reach of the text; the
// text still begins kHeaderBytes into the range, so the room for text is
// the reservation less the header, as the counts from its start say.
ReportArea* ReportArea::reserve(size_t size, size_t initial, size_t step, const char** failed_call, uint32_t* error) {
  size_t page = platform::os::page_size();
  if (size == 0) size = kDefaultReserveSize;
  // The counts are 32-bit: a size past them keeps the whole pages below.
  size = std::min(whole_pages(size, page), UINT32_MAX / page * page);
  if (initial < page) initial = 2 * page;
  initial = std::min(whole_pages(initial, page), size);
  step = step == 0 ? page : whole_pages(step, page);
  *failed_call = "VirtualAlloc";
  auto* area = new (std::nothrow) ReportArea();
  if (area == nullptr) {
    *error = ENOMEM;
    return nullptr;
  }
  void* range = platform::os::reserve_range(size);
  if (range == nullptr) {
    *error = platform::os::last_error();
    delete area;
    return nullptr;
  }
  if (!platform::os::commit_range(range, initial)) {
    *error = platform::os::last_error();
    platform::os::release_range(range, size);
    delete area;
    return nullptr;
  }
  area->base_ = static_cast<char*>(range);
  area->header_ = {static_cast<uint32_t>(size), static_cast<uint32_t>(initial), static_cast<uint32_t>(step), 0,
                   area->base_ + kHeaderBytes, area->base_ + kHeaderBytes};
  return area;
}

bool ReportArea::append(std::string_view bytes, size_t* stored, uint32_t* error) {
  *stored = 0;
  size_t end = static_cast<size_t>(header_.position - base_) + bytes.size();
  if (end > header_.reserved) return true;  // dropped whole
  while (end > header_.committed) {
    size_t step = std::min<size_t>(header_.step, header_.reserved - header_.committed);
    if (!platform::os::commit_range(base_ + header_.committed, step)) {
      *error = platform::os::last_error();
      return false;
    }
    header_.committed += static_cast<uint32_t>(step);
  }
  std::memcpy(header_.position, bytes.data(), bytes.size());
  header_.position += bytes.size();
  *stored = bytes.size();
  return true;
}

std::string_view ReportArea::text() const {
  return std::string_view(header_.start, static_cast<size_t>(header_.position - header_.start));
}

bool ReportArea::release(ReportArea* area, uint32_t* error) {
  if (area == nullptr) return true;
  bool released = platform::os::release_range(area->base_, area->header_.reserved);
  if (!released) *error = platform::os::last_error();
  delete area;
  return released;
}

}  // namespace faultreport
