// The image entries of the drawing library's stand-in: image files read
// with gdk-pixbuf (BMP, JPEG, TIFF, PNG) drawn into a rectangle of the
// page, with a colour range made transparent in the masked form.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cmath>
#include <cstring>
#include <string>

#include "forms/engine/pdf/pdf_library.h"
#include "outside/pdfdrawing/document.h"
#include "outside/pdfdrawing/recording.h"

using formengine::Meta2PdfPosition;
using meta2pdf::Document;

namespace {

// Inclusive bounds from 0 to 255 for red, green and blue. A low bound above its high one matches
// no pixel.
struct Mask {
  int low[3];
  int high[3];
};

// The pixels of the image, premultiplied, with the mask's colours clear.
cairo_surface_t* surface_of(GdkPixbuf* image, const Mask* mask) {
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  const int channels = gdk_pixbuf_get_n_channels(image);
  const int stride = gdk_pixbuf_get_rowstride(image);
  const guchar* pixels = gdk_pixbuf_read_pixels(image);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // A surface in error has no pixels to write. It is returned as it is, and draw_image finds the
  // error in its status and answers -3.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
  // Cairo wants a flush before its pixels are written directly and cairo_surface_mark_dirty
  // afterwards.
  cairo_surface_flush(surface);
  unsigned char* out = cairo_image_surface_get_data(surface);
  const int out_stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows are found by their stride, since padding can make a row longer than width times
      // channels.
      const guchar* p = pixels + y * stride + x * channels;
      uint32_t alpha = channels == 4 ? p[3] : 255;
      if (mask != nullptr) {
        bool inside = true;
        // All three channels must lie in their range. With bounds 250 to 255 throughout, (252,
        // 255, 250) turns clear and (252, 255, 249) stays.
        for (int c = 0; c < 3; ++c) inside = inside && p[c] >= mask->low[c] && p[c] <= mask->high[c];
        if (inside) alpha = 0;
      }
      // ARGB32 is a 32-bit word in the machine's byte order, so the pixel is built as a number and
      // copied whole. Colours are scaled by alpha, rounding down: red 200 at alpha 128 becomes
      // 100, and alpha 0 makes the whole word 0.
      const uint32_t pixel = alpha << 24 | (p[0] * alpha / 255) << 16 | (p[1] * alpha / 255) << 8 | (p[2] * alpha / 255);
      std::memcpy(out + y * out_stride + x * 4, &pixel, 4);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// Borrows the caller's pointers, which need to stay valid only during the call.
struct Placement {
  const Meta2PdfPosition* from;
  const Meta2PdfPosition* to;
  int32_t fit;
  int32_t keep_size;
  int32_t centre_x;
  int32_t centre_y;
  const char* file;
};

// Reads through both positions and the file name, so the entries check them for null before
// calling this.
std::string described(const char* entry, const Placement& at) {
  return std::string(entry) + " from=" + meta2pdf::number(at.from->x) + "," + meta2pdf::number(at.from->y) +
         " to=" + meta2pdf::number(at.to->x) + "," + meta2pdf::number(at.to->y) + " fit=" + std::to_string(at.fit) +
         " keep=" + std::to_string(at.keep_size) + " centre=" + std::to_string(at.centre_x) + "," +
         std::to_string(at.centre_y) + " file=" + at.file;
}

// -1 without an open page or with a rectangle turned inside out, -4 for a
// file that is no image, -3 when drawing fails.
int32_t draw_image(void* context, const Placement& at, const Mask* mask, const std::string& line) {
  Document* document = meta2pdf::document_of(context);
  if (document == nullptr || !document->page_open || at.from == nullptr || at.to == nullptr || at.file == nullptr)
    return -1;
  // Recorded ahead of the size and file checks, so a call refused by those leaves its line too.
  meta2pdf::record(document, line);
  const double width = at.to->x - at.from->x;
  const double height = at.from->y - at.to->y;   // PDF space goes up
  // Written as a negation so that a NaN size is refused as well.
  if (!(width > 0) || !(height > 0)) return -1;
  GdkPixbuf* image = gdk_pixbuf_new_from_file(at.file, nullptr);
  if (image == nullptr) return -4;
  const double pixels_w = gdk_pixbuf_get_width(image);
  const double pixels_h = gdk_pixbuf_get_height(image);
  double scale_x = width / pixels_w;
  double scale_y = height / pixels_h;
  // At a resolution of 144 a pixel takes 72 / 144 = 0.5 points, so 600 pixels cover 300 points
  // whatever the rectangle's size; `fit` has no effect here.
  if (at.keep_size == 0) {
    // Its own size: at the resolution set, else 72 dots per inch.
    scale_x = 72.0 / (document->resolution[0] > 0 ? document->resolution[0] : 72);
    scale_y = 72.0 / (document->resolution[1] > 0 ? document->resolution[1] : 72);
  } else if (at.fit == 0) {
    // The smaller scale keeps the proportions and the whole image inside: 400 by 100 pixels in 200
    // by 100 points give 0.5 and 1, so 0.5 is used and the image covers 200 by 50. A nonzero `fit`
    // stretches each axis on its own.
    scale_x = scale_y = std::fmin(scale_x, scale_y);
  }
  // Half the space left over, 25 points down in a 100-point height for an image 50 high. An image
  // larger than the rectangle gets a negative offset and overhangs equally on both sides; without
  // centring it starts at the top left corner.
  const double left = at.centre_x != 0 ? (width - pixels_w * scale_x) / 2 : 0;
  const double down = at.centre_y != 0 ? (height - pixels_h * scale_y) / 2 : 0;
  cairo_surface_t* surface = surface_of(image, mask);
  // The surface holds its own copy of the pixels, so the image can go already.
  g_object_unref(image);
  cairo_t* cr = document->cr;
  cairo_save(cr);
  // Moving before scaling keeps the offsets in points; after the scale they would count in pixels.
  cairo_translate(cr, at.from->x + left, at.from->y - down);
  // Rows go down the page; the page space goes up.
  cairo_scale(cr, scale_x, -scale_y);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_rectangle(cr, 0, 0, pixels_w, pixels_h);
  cairo_fill(cr);
  cairo_restore(cr);
  // Both states are read before the surface is released. Cairo keeps the first error it meets, so
  // one look at the end covers the calls above.
  const bool drawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return drawn ? 0 : -3;
}

// Clamps to 0 to 1 before scaling, then rounds to the nearest: 0.5 gives 128 and 1.2 gives 255.
int byte_of(double value) { return static_cast<int>(std::lround(std::fmin(1, std::fmax(0, value)) * 255)); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t META2PDF_ddxy(void* context, int32_t x_resolution,
                                                             int32_t y_resolution) {
  // A setting for the images after it: the text writer's pages stay.
  Document* document = meta2pdf::text_document_of(context);
  // A negative value refuses the call and leaves both resolutions as they were. Zero is accepted
  // and brings that axis back to 72 in draw_image.
  if (document == nullptr || x_resolution < 0 || y_resolution < 0) return -1;
  meta2pdf::record(document, "ddxy x=" + std::to_string(x_resolution) + " y=" + std::to_string(y_resolution));
  document->resolution[0] = x_resolution;
  document->resolution[1] = y_resolution;
  return 0;
}

__attribute__((visibility("default"))) int32_t META2PDF_fimg(void* context, const Meta2PdfPosition* top_left,
                                                             const Meta2PdfPosition* bottom_right, int32_t,
                                                             int32_t fit, int32_t keep_size, int32_t centre_x,
                                                             int32_t centre_y, const char* file) {
  // Only copies the pointers, so it may stand ahead of the null checks; `described` may not.
  const Placement at{top_left, bottom_right, fit, keep_size, centre_x, centre_y, file};
  if (top_left == nullptr || bottom_right == nullptr || file == nullptr) return -1;
  return draw_image(context, at, nullptr, described("fimg", at));
}

__attribute__((visibility("default"))) int32_t META2PDF_fimm(void* context, const Meta2PdfPosition* top_left,
                                                             const Meta2PdfPosition* bottom_right, int32_t,
                                                             int32_t fit, int32_t keep_size, int32_t centre_x,
                                                             int32_t centre_y, const char* file, int32_t low_space,
                                                             const double* low, int32_t high_space,
                                                             const double* high) {
  const Placement at{top_left, bottom_right, fit, keep_size, centre_x, centre_y, file};
  if (top_left == nullptr || bottom_right == nullptr || file == nullptr || low == nullptr || high == nullptr ||
      low_space != 3 || high_space != 3)
    return -1;
  // Lives on this stack frame, which is enough because draw_image uses the mask only while it
  // runs.
  Mask mask{};
  for (int c = 0; c < 3; ++c) {
    mask.low[c] = byte_of(low[c]);
    mask.high[c] = byte_of(high[c]);
  }
  // The recorded line carries the colours as given, not the bytes they were rounded to.
  return draw_image(context, at, &mask,
                    described("fimm", at) + " mask=" + meta2pdf::numbers(low, 3) + "-" + meta2pdf::numbers(high, 3));
}

}  // extern "C"
