/*
 * Turns drawn pages into values a test can compare: bar widths, the box of the ink, a match with a
 * stored image, or the text and bytes an outside decoder finds. The pixel helpers scan a device
 * context directly, while the decoder helpers start a command on an image file, which must already
 * be on disk. Failures come back as text or as empty results, not as assertions, so the caller has
 * to check what it gets.
 */
#include "forms/barcode/tests/test_support.h"
#include "testing/tree_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace barsymbols::testing {

namespace gdi = platform::gdi;

DcPtr white_page(int32_t width, int32_t height, int32_t dpi) {
  return DcPtr(gdi::DeviceContext::create_image(width, height, dpi, dpi));
}

namespace {
template <typename At>
std::vector<int32_t> runs(int32_t length, At black_at) {
  // White margins are cut off first, so the list has an odd number of entries and even indexes are
  // black. White, black, black, white, black, white gives first 1, last 4 and runs 2, 1, 1.
  // Without a black pixel, first reaches length and the list stays empty.
  std::vector<int32_t> out;
  int32_t first = 0, last = length - 1;
  while (first < length && !black_at(first)) ++first;
  while (last >= first && !black_at(last)) --last;
  for (int32_t i = first; i <= last;) {
    bool black = black_at(i);
    int32_t j = i;
    while (j <= last && black_at(j) == black) ++j;
    out.push_back(j - i);
    i = j;
  }
  return out;
}
}  // namespace

std::vector<int32_t> runs_along_row(const gdi::DeviceContext& dc, int32_t y) {
  return runs(dc.device_cap(gdi::DeviceCap::kWidthPixels),
              [&](int32_t x) { return dc.pixel({x, y}) == gdi::kBlack; });
}

std::vector<int32_t> runs_along_column(const gdi::DeviceContext& dc, int32_t x) {
  return runs(dc.device_cap(gdi::DeviceCap::kHeightPixels),
              [&](int32_t y) { return dc.pixel({x, y}) == gdi::kBlack; });
}

gdi::Rect ink_box(const gdi::DeviceContext& dc) {
  int32_t w = dc.device_cap(gdi::DeviceCap::kWidthPixels);
  int32_t h = dc.device_cap(gdi::DeviceCap::kHeightPixels);
  // Starts inside out so that the first black pixel sets all four sides. Right and bottom are
  // exclusive: a lone pixel at 3,5 gives 3, 5, 4, 6.
  gdi::Rect box{w, h, 0, 0};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (dc.pixel({x, y}) == gdi::kBlack) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box.empty() ? gdi::Rect{} : box;
}

std::string compare_with_golden(const gdi::DeviceContext& dc, const std::string& name) {
  std::string path = testing_support::in_source(BARSYMBOLS_TEST_DATA) + "/" + name;
  if (std::getenv("BARSYMBOLS_UPDATE_GOLDEN") != nullptr) {
    return dc.save_png(path) ? "" : "cannot write " + path;
  }
  gdi::Bitmap* golden = gdi::load_png_bitmap(path);
  if (golden == nullptr) return "cannot read " + path;
  std::string diff;
  int32_t w = dc.device_cap(gdi::DeviceCap::kWidthPixels);
  int32_t h = dc.device_cap(gdi::DeviceCap::kHeightPixels);
  if (golden->width() != w || golden->height() != h) {
    diff = "size differs from " + path;
  } else {
    // Both loops test diff, so the scan ends at the first differing pixel in row order.
    for (int32_t y = 0; y < h && diff.empty(); ++y)
      for (int32_t x = 0; x < w && diff.empty(); ++x)
        if (golden->pixel(x, y) != dc.pixel({x, y}))
          diff = "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs from " + path;
  }
  gdi::delete_object(golden);
  // The drawn page is kept for a size or pixel mismatch, but not when the golden image could not
  // be read.
  if (!diff.empty()) dc.save_png(output_path("actual-" + name));
  return diff;
}

std::string output_path(const std::string& name) {
  auto dir = testing_support::build_folder() / "barcode-output";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

BarCodeRequest request_for(const std::string& data, uint32_t flags) {
  BarCodeRequest r;
  r.flags = flags;
  r.data = data.data();
  r.length = uint32_t(data.size());
  r.width = 1000;
  r.height = 100;
  return r;
}

std::string run_command(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::string zxing_field(const std::string& path, const std::string& field, const std::string& format) {
  std::string only = format.empty() ? "" : "-format " + format + " ";
  std::istringstream out(run_command("ZXingReader " + only + "'" + path + "' 2>/dev/null"));
  std::string line;
  while (std::getline(out, line)) {
    // rfind from position 0 matches only at the start of the line, so a field name inside another
    // value is passed over.
    if (line.rfind(field + ":", 0) != 0) continue;
    std::string value = line.substr(field.size() + 1);
    // A value of nothing but spaces gives npos here, which erases it whole.
    value.erase(0, value.find_first_not_of(' '));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return "";
}

std::string zxing_bytes(const std::string& path, const std::string& format) {
  std::string hex_text = zxing_field(path, "Bytes", format);
  if (hex_text.empty()) return "(nothing read)";
  std::istringstream hex(hex_text);
  std::string bytes;
  // An unsigned makes the stream parse a number where a char would take a single digit: "41 0A"
  // becomes two bytes. Reading ends at the first token that is not hex.
  unsigned v;
  while (hex >> std::hex >> v) bytes.push_back(char(v));
  return bytes;
}

}  // namespace barsymbols::testing
