/*
 * Records drawing in two parallel forms, a cairo recording surface that play() paints from and a
 * display list that becomes the file's records, and ties both together in a Metafile. Drawing goes
 * into a context made by one of the two create functions, and close_metafile_context then turns
 * that context into the finished recording. Saving writes a fixed header followed by the display
 * list. Loading checks the header and replays the records into a new recording context, so the
 * surface and the list are both rebuilt from the bytes.
 */
#include "platform/gdi/metafile.h"

#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/gdi/display_list.h"

namespace platform::gdi {

namespace {

// An array of exactly four characters with no terminating zero, so it is written and compared with
// an explicit length.
constexpr char kMagic[4] = {'C', 'M', 'T', 'F'};
constexpr uint32_t kVersion = 1;
// Sizes a header may give: a frame of a few metres at a high resolution.
constexpr int32_t kMaxPixels = 1'000'000;
constexpr int32_t kMaxDpi = 10'000;
constexpr int32_t kScreenDpi = 96;

// There are 2540 hundredths of a millimetre to the inch: 100 pixels at 96 dpi are 2645.83, which
// gives 2646. `dpi` must not be 0.
int32_t himetric(int32_t pixels, int32_t dpi) {
  return static_cast<int32_t>(std::lround(double(pixels) * 2540.0 / dpi));
}

// Shifting instead of copying memory fixes the byte order on any host: 0x01020304 is appended as
// 04 03 02 01.
void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// Does no bounds check: the caller guarantees that at + 4 bytes exist. The cast to unsigned char
// matters because a byte such as 0x80 could otherwise be sign-extended and set all the higher
// bits.
uint32_t get32(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

// The result is false for use in bool functions; those that return a pointer write `return
// fail(...), nullptr`.
bool fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

}  // namespace

// `reference` only supplies the resolution; nothing is drawn on it and it is not kept here.
DeviceContext* create_metafile_context(DeviceContext* reference, int32_t width, int32_t height) {
  if (reference == nullptr || width <= 0 || height <= 0) return nullptr;
  cairo_rectangle_t extents{0, 0, double(width), double(height)};
  cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
  // On failure cairo returns a surface in an error state, not null, so the status has to be asked
  // for.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto* dc = new DeviceContext(DeviceContext::Kind::kMetafile, s, width, height,
                               reference->device_cap(DeviceCap::kPixelsPerInchX),
                               reference->device_cap(DeviceCap::kPixelsPerInchY));
  // Metafile::play looks at this list to tell whether its target is itself recording.
  dc->display_list_ = std::make_unique<DisplayList>();
  return dc;
}

DeviceContext* create_framed_metafile_context(DeviceContext* reference, int32_t frame_width, int32_t frame_height) {
  int32_t dpi_x = reference != nullptr ? reference->device_cap(DeviceCap::kPixelsPerInchX) : kScreenDpi;
  int32_t dpi_y = reference != nullptr ? reference->device_cap(DeviceCap::kPixelsPerInchY) : kScreenDpi;
  if (frame_width <= 0 || frame_height <= 0 || dpi_x <= 0 || dpi_y <= 0) return nullptr;
  // Adding 1270, half of 2540, rounds to the nearest pixel: a frame of 21000 at 96 dpi gives
  // 2017270 / 2540 = 794. The product is taken in 64 bits because frame times dpi can exceed 32.
  int64_t width = (int64_t{frame_width} * dpi_x + 1270) / 2540, height = (int64_t{frame_height} * dpi_y + 1270) / 2540;
  if (width > kMaxPixels || height > kMaxPixels) return nullptr;
  std::unique_ptr<DeviceContext, void (*)(DeviceContext*)> screen(
      reference == nullptr ? DeviceContext::create_image(1, 1, dpi_x, dpi_y) : nullptr, DeviceContext::destroy);
  // A tiny frame can round to 0 pixels (10 at 96 dpi does), which create_metafile_context would
  // refuse, hence the minimum of 1.
  DeviceContext* dc = create_metafile_context(reference != nullptr ? reference : screen.get(),
                                              std::max<int32_t>(1, int32_t(width)), std::max<int32_t>(1, int32_t(height)));
  // The frame is stored because it can't be recovered from the pixels: 794 pixels at 96 dpi
  // convert back to 21008, not 21000.
  if (dc != nullptr) dc->metafile_frame_ = {frame_width, frame_height};
  return dc;
}

Metafile* close_metafile_context(DeviceContext* dc) {
  if (dc == nullptr || !dc->is_metafile()) return nullptr;
  // The extra reference keeps the surface alive once the context is destroyed below; the Metafile
  // owns it and drops it in its destructor.
  cairo_surface_t* recording = cairo_surface_reference(dc->target());
  auto* mf = new Metafile(recording, dc->width_, dc->height_, dc->dpi_x_, dc->dpi_y_,
                          dc->display_list_->bytes(), dc->display_list_->count());
  // Without a stored frame, the one the constructor derived from the pixel size stands.
  if (dc->metafile_frame_.cx > 0) {
    mf->frame_width_ = dc->metafile_frame_.cx;
    mf->frame_height_ = dc->metafile_frame_.cy;
  }
  DeviceContext::destroy(dc);
  return mf;
}

Metafile::Metafile(cairo_surface_t* recording, int32_t width, int32_t height, int32_t dpi_x, int32_t dpi_y,
                   std::string records, uint32_t record_count)
    : recording_(recording), width_(width), height_(height), dpi_x_(dpi_x), dpi_y_(dpi_y),
      frame_width_(himetric(width, dpi_x)), frame_height_(himetric(height, dpi_y)),
      records_(std::move(records)), record_count_(record_count) {}

Metafile::~Metafile() { cairo_surface_destroy(recording_); }

bool Metafile::play(DeviceContext* dc, const Rect& dest) const {
  if (dc == nullptr) return false;
  // A target that is recording gets the playback in its display list as well as on its surface.
  // This comes before the test for an empty rectangle, so that case is passed on too.
  if (dc->display_list_) dc->display_list_->play_metafile(*this, dest);
  Point p[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
  dc->to_device(p, 2);
  int32_t w = p[1].x - p[0].x, h = p[1].y - p[0].y;
  if (w == 0 || h == 0) return true;
  cairo_t* cr = dc->begin();
  // The clip is set in device units, before the translation and scale below. A mirrored rectangle
  // has a negative w or h: corners at x 100 and 40 give w = -60, a clip from 40 to 100, and a
  // drawing that starts at 100 and runs left.
  cairo_rectangle(cr, std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::abs(w),
                  std::abs(h));
  cairo_clip(cr);
  cairo_translate(cr, p[0].x, p[0].y);
  cairo_scale(cr, double(w) / width_, double(h) / height_);
  cairo_set_source_surface(cr, recording_, 0, 0);
  cairo_paint(cr);
  // A cairo context keeps its first error, so one check covers all the calls above.
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  dc->end(cr);
  return ok;
}

// The magic and nine 32-bit numbers make up the 40 bytes of kMetafileHeaderSize. Their order must
// match the offsets that metafile_from_bytes reads.
std::string Metafile::file_bytes() const {
  std::string out(kMagic, sizeof kMagic);
  for (uint32_t v : {kVersion, uint32_t(frame_width_), uint32_t(frame_height_), uint32_t(width_), uint32_t(height_),
                     uint32_t(dpi_x_), uint32_t(dpi_y_), record_count_, 0u})
    put32(out, v);
  out += records_;
  return out;
}

bool Metafile::save(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::string bytes = file_bytes();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only now is still seen by the test below.
  out.close();
  if (!out) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}

Metafile* metafile_from_bytes(std::string_view bytes, std::string* error, int depth) {
  // This test comes first because it puts all the header reads below within bounds.
  if (bytes.size() < kMetafileHeaderSize) return fail(error, "the header is cut short"), nullptr;
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return fail(error, "no metafile"), nullptr;
  if (get32(bytes, 4) != kVersion) return fail(error, "unknown version"), nullptr;
  if (depth > kMetafileMaxDepth) return fail(error, "metafiles nested too deep"), nullptr;
  // Values of 0x80000000 and above turn negative here and so fall to the `<= 0` tests below.
  auto field = [&](size_t at) { return static_cast<int32_t>(get32(bytes, at)); };
  int32_t frame_w = field(8), frame_h = field(12), width = field(16), height = field(20);
  int32_t dpi_x = field(24), dpi_y = field(28);
  uint32_t count = get32(bytes, 32);
  if (frame_w <= 0 || frame_h <= 0 || width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels ||
      dpi_x <= 0 || dpi_y <= 0 || dpi_x > kMaxDpi || dpi_y > kMaxDpi)
    return fail(error, "a size in the header is out of range"), nullptr;
  // The records play into a fresh recording of the file's device, which
  // records them again: the loaded metafile saves as it was read.
  std::unique_ptr<DeviceContext, void (*)(DeviceContext*)> reference(
      DeviceContext::create_image(1, 1, dpi_x, dpi_y), DeviceContext::destroy);
  if (!reference) return fail(error, "no memory"), nullptr;
  DeviceContext* dc = create_metafile_context(reference.get(), width, height);
  if (dc == nullptr) return fail(error, "no memory"), nullptr;
  // The objects are deleted at the end, after close_metafile_context has
  // destroyed the context that selected them.
  PlaybackObjects objects;
  if (!play_display_list(bytes.substr(kMetafileHeaderSize), count, dc, objects, depth, error)) {
    // Closing destroys the context and hands back the partial recording, which is then deleted.
    delete close_metafile_context(dc);
    return nullptr;
  }
  Metafile* mf = close_metafile_context(dc);
  mf->frame_width_ = frame_w;
  mf->frame_height_ = frame_h;
  return mf;
}

Metafile* load_metafile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(error, "cannot be opened"), nullptr;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // tellg gives -1 on failure; this must be caught before the cast to unsigned, where it would
  // become a huge size.
  if (size < 0) return fail(error, "cannot be read"), nullptr;
  if (static_cast<uint64_t>(size) > kMetafileMaxFileSize) return fail(error, "too large"), nullptr;
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), size);
  // A read that comes up short, as when the file shrank after it was measured, also sets the fail
  // state and is refused.
  if (!in) return fail(error, "cannot be read"), nullptr;
  return metafile_from_bytes(bytes, error, 0);
}

}  // namespace platform::gdi
