// imagerender PICTURE BITMAP: reads PICTURE (any format gdk-pixbuf knows)
// and writes BITMAP as an uncompressed 24-bit Windows bitmap, rows bottom
// up, transparent pixels laid on white, the picture's own resolution kept
// when it names one. Exit codes: 0 written, 1 wrong arguments, 2 the
// picture cannot be read, 3 the bitmap cannot be written.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The file and information headers of a 24-bit bitmap, as stored (the
// machine's byte order is the file's: little-endian).
#pragma pack(push, 1)
struct BitmapHeads {
  char magic[2] = {'B', 'M'};
  uint32_t file_size = 0;
  uint32_t reserved = 0;
  uint32_t bits_offset = sizeof(BitmapHeads);
  uint32_t header_size = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bit_count = 24;
  uint32_t compression = 0;
  uint32_t image_size = 0;
  uint32_t x_per_metre = 0;
  uint32_t y_per_metre = 0;
  uint32_t colours_used = 0;
  uint32_t colours_important = 0;
};
#pragma pack(pop)
static_assert(sizeof(BitmapHeads) == 54);

// The picture's resolution along one axis in pixels per metre; 0 unknown.
uint32_t per_metre(GdkPixbuf* picture, const char* option) {
  const char* dpi = gdk_pixbuf_get_option(picture, option);
  if (dpi == nullptr) return 0;
  const long value = std::strtol(dpi, nullptr, 10);
  return value > 0 && value < 100000 ? static_cast<uint32_t>((value * 10000 + 127) / 254) : 0;
}

uint8_t on_white(uint8_t sample, uint8_t alpha) { return static_cast<uint8_t>((sample * alpha + 255 * (255 - alpha) + 127) / 255); }

bool write_bitmap(GdkPixbuf* picture, const char* path) {
  const int w = gdk_pixbuf_get_width(picture), h = gdk_pixbuf_get_height(picture);
  const int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
  const bool alpha = gdk_pixbuf_get_has_alpha(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  const uint64_t row = (uint64_t{static_cast<uint32_t>(w)} * 3 + 3) / 4 * 4;
  const uint64_t size = sizeof(BitmapHeads) + row * static_cast<uint32_t>(h);
  if (size > UINT32_MAX) return false;
  std::vector<uint8_t> b(size, 0);
  BitmapHeads heads;
  heads.file_size = static_cast<uint32_t>(size);
  heads.width = w;
  heads.height = h;
  heads.image_size = static_cast<uint32_t>(row * static_cast<uint32_t>(h));
  heads.x_per_metre = per_metre(picture, "x-dpi");
  heads.y_per_metre = per_metre(picture, "y-dpi");
  std::memcpy(b.data(), &heads, sizeof heads);
  for (int y = 0; y < h; ++y) {
    const guchar* in = pixels + static_cast<size_t>(y) * stride;
    uint8_t* out = b.data() + sizeof(BitmapHeads) + row * static_cast<uint32_t>(h - 1 - y);
    for (int x = 0; x < w; ++x, in += channels, out += 3) {
      const uint8_t a = alpha ? in[3] : 255;
      out[0] = on_white(in[2], a);
      out[1] = on_white(in[1], a);
      out[2] = on_white(in[0], a);
    }
  }
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(b.data(), 1, b.size(), file) == b.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: imagerender PICTURE BITMAP\n");
    return 1;
  }
  GError* error = nullptr;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(argv[1], &error);
  if (picture == nullptr) {
    std::fprintf(stderr, "imagerender: %s\n", error != nullptr ? error->message : argv[1]);
    if (error != nullptr) g_error_free(error);
    return 2;
  }
  const bool written = gdk_pixbuf_get_bits_per_sample(picture) == 8 && write_bitmap(picture, argv[2]);
  g_object_unref(picture);
  if (!written) {
    std::fprintf(stderr, "imagerender: cannot write %s\n", argv[2]);
    return 3;
  }
  return 0;
}
