/*
 * Recognises TIFF, JPEG and PNG files by their first bytes, decodes them into an Object through
 * libtiff, libjpeg and libpng, and writes an Object as an uncompressed Windows bitmap. read_image
 * takes a format code, such as file_format returns, and hands the path to one reader. Each reader
 * settles the shape first, returns there if only attributes are wanted, and otherwise allocates
 * the pixels before decoding, so that an oversized image is refused early. Decoded samples are 8
 * bits wide with the top row first, the layout write_bitmap expects.
 */
#include "outside/imagelib/image_files.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace imagelib {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// ---- TIFF -----------------------------------------------------------------

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

// Swallows libtiff's messages; failures are reported through return codes alone.
void quiet_tiff(const char*, const char*, va_list) {}

// A resolution as a rational of whole numbers (libtiff hands it as a float),
// in thousandths while they fit, held at the largest whole number beyond.
Rational rational_of(float value) {
  // 300.0 becomes 300000/1000. Below four million the product stays under 2^32; from there on
  // whole units are used, and the last bound is the largest float below 2^32, so neither cast can
  // overflow.
  if (value < 4000000.0f) return Rational{static_cast<uint32_t>(value * 1000 + 0.5f), 1000};
  if (value < 4294967040.0f) return Rational{static_cast<uint32_t>(value), 1};
  return Rational{UINT32_MAX, 1};
}

int32_t read_tiff(const char* path, Object& o, bool attributes_only) {
  // These handlers are global to libtiff, so they also silence other users of it in the process.
  TIFFSetErrorHandler(quiet_tiff);
  TIFFSetWarningHandler(quiet_tiff);
  // No one buffer libtiff makes for a file may be larger than twice the
  // largest image this library holds: a damaged directory or strip size
  // cannot make it ask for gigabytes.
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return kErrorMemory;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(2 * kMostSamples));
  std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpenExt(path, "r", options));
  TIFFOpenOptionsFree(options);
  if (!tiff) return kErrorOpen;
  uint32_t width = 0, height = 0;
  // The starting values matter for the photometric tag, which is read without a library default:
  // if the tag is absent, min-is-white stands.
  uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE, unit = RESUNIT_INCH;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
  // Only the centimetre code is translated; inch and "no unit" pass through with their TIFF
  // numbers.
  o.resolution_unit = unit == RESUNIT_CENTIMETER ? kUnitCentimetre : unit;
  float x = 0, y = 0;
  if (TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &x) && x > 0) o.x_resolution = rational_of(x);
  if (TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &y) && y > 0) o.y_resolution = rational_of(y);
  o.width = static_cast<int32_t>(width);
  o.height = static_cast<int32_t>(height);
  // Tested on the unsigned values, since a width above INT32_MAX would not survive the cast to the
  // object's signed field.
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return kErrorData;
  // Only untiled grey or bilevel images of 1 or 8 bits are read line by line. Anything else, such
  // as 16-bit grey, palette or tiled files, goes through libtiff's RGBA conversion and becomes
  // RGB.
  const bool one_sample = samples == 1 && (bits == 1 || bits == 8) &&
                          (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) &&
                          !TIFFIsTiled(tiff.get());
  if (one_sample) {
    o.data_type = bits == 1 ? kDataBilevel : kDataGray;
    o.photometric = photometric == PHOTOMETRIC_MINISWHITE ? kPhotometricMinIsWhite : kPhotometricMinIsBlack;
  } else {
    o.data_type = kDataRgb;
    o.photometric = kPhotometricRgb;
  }
  if (attributes_only) return 0;
  // Must precede the buffers below: it caps the image at kMostSamples, which also bounds the RGBA
  // copy.
  if (int32_t e = o.allocate()) return e;

  if (one_sample) {
    // Samples as stored: a min-is-white image keeps 0 for white, and its
    // reader inverts it.
    std::vector<uint8_t> line(static_cast<size_t>(TIFFScanlineSize(tiff.get())));
    // The loop below reads this many bytes per row, so a shorter scanline is refused. A bilevel
    // row of 10 pixels needs (10 + 7) / 8 = 2 bytes.
    if (line.size() < (bits == 1 ? (width + 7) / 8 : width)) return kErrorData;
    for (uint32_t row = 0; row < height; ++row) {
      if (TIFFReadScanline(tiff.get(), line.data(), row, 0) < 0) return kErrorData;
      uint8_t* out = &o.pixels[size_t(row) * width];
      for (uint32_t col = 0; col < width; ++col) {
        // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted right by 7 - 2 =
        // 5. A set bit becomes 255.
        out[col] = bits == 8 ? line[col] : ((line[col / 8] >> (7 - col % 8)) & 1) ? 255 : 0;
      }
    }
    return 0;
  }
  std::vector<uint32_t> rgba;
  try {
    rgba.resize(size_t(width) * height);
  } catch (const std::bad_alloc&) {
    return kErrorMemory;
  }
  // Asking for a top-left origin matters, as libtiff's plain RGBA call puts the bottom row first.
  if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, rgba.data(), ORIENTATION_TOPLEFT, 0)) {
    return kErrorData;
  }
  for (size_t i = 0; i < rgba.size(); ++i) {
    o.pixels[3 * i] = static_cast<uint8_t>(TIFFGetR(rgba[i]));
    o.pixels[3 * i + 1] = static_cast<uint8_t>(TIFFGetG(rgba[i]));
    o.pixels[3 * i + 2] = static_cast<uint8_t>(TIFFGetB(rgba[i]));
  }
  return 0;
}

// The shape of a grey or colour image; its pixels when `allocate`.
int32_t set_shape(Object& o, bool gray, uint32_t width, uint32_t height, bool allocate) {
  o.data_type = gray ? kDataGray : kDataRgb;
  o.photometric = gray ? kPhotometricMinIsBlack : kPhotometricRgb;
  // Refused before the casts, and also when only attributes are wanted.
  if (width > INT32_MAX || height > INT32_MAX) return kErrorMemory;
  o.width = static_cast<int32_t>(width);
  o.height = static_cast<int32_t>(height);
  return allocate ? o.allocate() : 0;
}

// ---- JPEG -----------------------------------------------------------------

struct JpegError {
  // Must stay the first member: jpeg_fail casts libjpeg's pointer to the manager back to the whole
  // JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
  // libjpeg requires that error_exit does not return, so control goes back to the setjmp in
  // decode_jpeg.
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void jpeg_quiet(j_common_ptr, int) {}

// Kept free of objects with destructors: a damaged file leaves by longjmp.
int32_t decode_jpeg(FILE* file, Object& o, bool attributes_only) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  // Set after jpeg_std_error, which fills in the defaults and would overwrite them. The default
  // error_exit ends the process.
  error.manager.error_exit = jpeg_fail;
  error.manager.emit_message = jpeg_quiet;
  // Set before the first decoding call, so that a failure in any later one lands here. The pixels
  // belong to the caller's object and the file to read_jpeg, so only the decompressor is released.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return kErrorData;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
  // Chosen before decompression starts, so that the samples per pixel agree with channels() and
  // each row fills exactly one stride.
  info.out_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  const int32_t result = set_shape(o, gray, info.image_width, info.image_height, !attributes_only);
  if (attributes_only || result != 0) {
    jpeg_destroy_decompress(&info);
    return result;
  }
  jpeg_start_decompress(&info);
  const size_t stride = size_t(o.width) * o.channels();
  while (info.output_scanline < info.output_height) {
    // jpeg_read_scanlines advances output_scanline itself. For RGB 100 pixels wide the stride is
    // 300, so row 2 starts at sample 600.
    JSAMPROW row = &o.pixels[info.output_scanline * stride];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return 0;
}

int32_t read_jpeg(const char* path, Object& o, bool attributes_only) {
  File file(std::fopen(path, "rb"));
  if (!file) return kErrorOpen;
  return decode_jpeg(file.get(), o, attributes_only);
}

// ---- PNG ------------------------------------------------------------------

int32_t read_png(const char* path, Object& o, bool attributes_only) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    return std::strstr(image.message, "open") != nullptr ? kErrorOpen : kErrorData;
  }
  const bool gray = (image.format & PNG_FORMAT_FLAG_COLOR) == 0;
  // Asking for 8-bit grey or RGB makes libpng expand palettes, reduce 16-bit samples and remove
  // alpha, so the data fits what set_shape allocated.
  image.format = gray ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  const int32_t result = set_shape(o, gray, image.width, image.height, !attributes_only);
  // No pixels will be read, so the state libpng opened has to be released here.
  if (attributes_only || result != 0) {
    png_image_free(&image);
    return result;
  }
  // Transparent pixels are composed on white, as on paper.
  png_color white{255, 255, 255};
  // A row stride of 0 means tightly packed rows, which is how the pixels are laid out. On success
  // libpng releases its own state.
  if (!png_image_finish_read(&image, &white, o.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return kErrorData;
  }
  return 0;
}

// ---- Windows bitmap -------------------------------------------------------

void put16(std::vector<uint8_t>& out, uint32_t v) {
  // Low byte first, as the bitmap format requires on every machine.
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

int32_t per_metre(int32_t value, int32_t unit) {
  if (unit == kUnitMetre) return value;
  if (unit == kUnitCentimetre) return value * 100;
  // Units other than metre and centimetre count as inches: 300 per inch gives 11811 per metre.
  return static_cast<int32_t>(value * 39.370079f);
}

}  // namespace

int32_t file_format(const char* path) {
  File file(std::fopen(path, "rb"));
  if (!file) return 0;
  uint8_t head[4] = {};
  // An unreadable file and one shorter than four bytes both give 0, the same answer as an unknown
  // format.
  if (std::fread(head, 1, 4, file.get()) < 4) return 0;
  if ((head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
      (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42)) {
    return kFormatTiff;
  }
  if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
    // 0xE0 is the APP0 marker that opens a JFIF file; both codes lead to the same reader.
    return head[3] == 0xE0 ? kFormatJpegJfif : kFormatJpeg;
  }
  if (head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') return kFormatPng;
  return 0;
}

int32_t read_image(const char* path, int32_t format, Object& o, bool attributes_only) {
  // Recorded before reading, so it is set even when the read fails. The code is not compared with
  // the file's contents here; the chosen decoder rejects a mismatch.
  o.file_format = format;
  switch (format) {
    case kFormatTiff:
      return read_tiff(path, o, attributes_only);
    case kFormatJpegJfif:
    case kFormatJpeg:
      return read_jpeg(path, o, attributes_only);
    case kFormatPng:
      return read_png(path, o, attributes_only);
    default:
      return kErrorFormat;
  }
}

int32_t write_bitmap(const Object& o, const char* path) {
  // The size must match the current data type as well, because the row loop indexes by channels().
  // Samples are written as they stand, with 0 as black, so min-is-white data has to be inverted
  // beforehand.
  if (o.width <= 0 || o.height <= 0 || o.pixels.size() != size_t(o.width) * o.height * o.channels()) {
    return kErrorArgument;
  }
  const int bits = o.data_type == kDataBilevel ? 1 : o.data_type == kDataRgb ? 24 : 8;
  const uint32_t colours = bits == 24 ? 0 : 1u << bits;
  // Rows are padded to a multiple of 4 bytes: 10 RGB pixels take 240 bits, so (240 + 31) / 32 = 8
  // words, or 32 bytes with 2 of padding.
  const uint32_t stride = ((uint32_t(o.width) * bits + 31) / 32) * 4;
  const uint32_t image_size = stride * uint32_t(o.height);
  // File header, info header and 4 bytes per palette entry: 62 for bilevel, 1078 for grey and 54
  // for RGB.
  const uint32_t offset = 14 + 40 + 4 * colours;
  std::vector<uint8_t> out;
  out.reserve(offset + image_size);
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + image_size);
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, static_cast<uint32_t>(o.width));
  put32(out, static_cast<uint32_t>(o.height));  // rows bottom to top
  put16(out, 1);
  put16(out, static_cast<uint32_t>(bits));
  put32(out, 0);  // no compression
  put32(out, image_size);
  // Taken from the whole-number resolution fields; x_resolution and y_resolution, which read_tiff
  // fills, are not consulted.
  put32(out, static_cast<uint32_t>(per_metre(o.horizontal_resolution, o.resolution_unit)));
  put32(out, static_cast<uint32_t>(per_metre(o.vertical_resolution, o.resolution_unit)));
  put32(out, colours);
  put32(out, 0);
  for (uint32_t i = 0; i < colours; ++i) {
    // The palette is a grey ramp, so a stored index shows as its own level; for bilevel, index 0
    // is black and 1 is white.
    uint8_t level = static_cast<uint8_t>(bits == 1 ? i * 255 : i);
    out.insert(out.end(), {level, level, level, 0});
  }
  // A positive height in the header promises the bottom row first, so the rows are taken in
  // reverse.
  for (int32_t row = o.height - 1; row >= 0; --row) {
    const uint8_t* in = &o.pixels[size_t(row) * o.width * o.channels()];
    std::vector<uint8_t> line(stride, 0);
    for (int32_t col = 0; col < o.width; ++col) {
      if (bits == 1) {
        // Samples of 128 and above become white. Column 10 sets bit 0x20 of byte 1.
        if (in[col] >= 128) line[col / 8] |= static_cast<uint8_t>(0x80 >> (col % 8));
      } else if (bits == 8) {
        line[col] = in[col];
      } else {  // blue, green, red
        line[3 * col] = in[3 * col + 2];
        line[3 * col + 1] = in[3 * col + 1];
        line[3 * col + 2] = in[3 * col];
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  File file(std::fopen(path, "wb"));
  if (!file) return kErrorWrite;
  if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) return kErrorWrite;
  // Flushed explicitly because FileCloser ignores the result of fclose, and a full disk may only
  // show when the buffer is written out.
  if (std::fflush(file.get()) != 0) return kErrorWrite;
  return 0;
}

}  // namespace imagelib
