// Helpers of the bar code tests: device contexts, reading bars back from
// pixels, golden images and outside decoders.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"

namespace barsymbols::testing {

struct DcDeleter {
  void operator()(platform::gdi::DeviceContext* dc) const {
    platform::gdi::DeviceContext::destroy(dc);
  }
};
using DcPtr = std::unique_ptr<platform::gdi::DeviceContext, DcDeleter>;

DcPtr white_page(int32_t width, int32_t height, int32_t dpi = 96);

// Lengths of alternating runs along a row (or a column), starting with the
// first black pixel and ending with the last one: bar, space, bar, ...
std::vector<int32_t> runs_along_row(const platform::gdi::DeviceContext& dc, int32_t y);
std::vector<int32_t> runs_along_column(const platform::gdi::DeviceContext& dc, int32_t x);

// The bounding box of black pixels (empty when none).
platform::gdi::Rect ink_box(const platform::gdi::DeviceContext& dc);

// Compares a device context's pixels with tests/data/<name>. With
// BARSYMBOLS_UPDATE_GOLDEN set in the environment the file is written
// instead. Returns an empty string on a match, else what differs.
std::string compare_with_golden(const platform::gdi::DeviceContext& dc, const std::string& name);

// Where tests write images for outside readers and for people to look at.
std::string output_path(const std::string& name);

// Runs a command and returns what it printed on standard output.
std::string run_command(const std::string& command);

// The bytes ZXingReader decodes from an image (its "Bytes:" line, in hex),
// for one format ("PDF417", "MaxiCode") or any (""); "(nothing read)" when
// none.
std::string zxing_bytes(const std::string& path, const std::string& format);

}  // namespace barsymbols::testing
