// Helpers of the bar code tests: device contexts, reading bars back from
// pixels, golden images and outside decoders.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "forms/barcode/frame/request.h"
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

// Compares a device context's pixels with forms/barcode/tests/data/<name>.
// With BARSYMBOLS_UPDATE_GOLDEN set in the environment the file is written
// instead. Returns an empty string on a match, else what differs.
std::string compare_with_golden(const platform::gdi::DeviceContext& dc, const std::string& name);

// Where tests write images for outside readers and for people to look at:
// the folder "barcode-output" of the build folder, never the source tree.
std::string output_path(const std::string& name);

// Seeded choices for the mutation runs.
struct RandomPicker {
  std::mt19937 random;
  explicit RandomPicker(uint32_t seed) : random(seed) {}
  int32_t pick(int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  }
};

// A linear request over `data` (which must outlive it) in a 1000 x 100
// rectangle at the origin.
BarCodeRequest request_for(const std::string& data, uint32_t flags);

// Runs a command and returns what it printed on standard output.
std::string run_command(const std::string& command);

// One field ("Text", "Identifier", "Bytes", ...) of what ZXingReader
// reports for the first symbol in an image, without its padding, reading
// one format ("PDF417", "MaxiCode") or any (""); empty when nothing was
// read.
std::string zxing_field(const std::string& path, const std::string& field, const std::string& format = "");

// The bytes ZXingReader decodes from an image (its "Bytes:" line, in hex),
// for one format ("PDF417", "MaxiCode") or any (""); "(nothing read)" when
// none.
std::string zxing_bytes(const std::string& path, const std::string& format);

}  // namespace barsymbols::testing
