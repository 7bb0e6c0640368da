/*
 * Builds small JPEG, PNG and TIFF files for the tests and reads the converted bitmaps back through
 * outside programs. The image libraries encode the pixels, while resolution segments and chunks
 * are put together byte by byte, so that a test can state any value or damage a known position.
 * Reading back goes through `run`, which starts Python or identify in a shell and returns the
 * printed text. Paths are placed between single quotes in those commands and must not contain one;
 * for Python they must not contain a semicolon either.
 */
#include "forms/aux/imageconv/tests/image_fixtures.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace imageconv::testing {
namespace {

std::string be16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string be32(uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }

// The checksum PNG puts at the end of a chunk, worked out bit by bit. `0u - (crc & 1u)` is all
// ones when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Returns the command's output without trailing newlines and spaces, so that it can be compared
// directly. The result is empty when the pipe cannot be opened.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Bitmap fields read by Python's struct, as a program that knows nothing of
// this library would read them. Arguments: path, then x,y of each pixel.
const char* kPythonBitmap = R"PY(
import struct, sys
for arg in sys.argv[1:]:
    path, *points = arg.split(';')
    d = open(path, 'rb').read()
    off, = struct.unpack('<I', d[10:14])
    w, h, planes, bits = struct.unpack('<iiHH', d[18:30])
    xr, yr = struct.unpack('<ii', d[38:46])
    stride = ((w * bits + 31) // 32) * 4
    levels = []
    for p in points:
        x, y = map(int, p.split(','))
        row = off + (h - 1 - y) * stride
        if bits == 24:
            levels.append(d[row + 3 * x])
        else:
            idx = (d[row + x // 8] >> (7 - x % 8)) & 1 if bits == 1 else d[row + x]
            levels.append(d[54 + 4 * idx])
    print(w, h, bits, xr, yr, *levels)
)PY";

}  // namespace

std::string jpeg_bytes(const GreyImage& image) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  // Has to follow `jpeg_set_defaults`, which turns the JFIF header on for greyscale. Without this
  // line a spliced segment would not be the only one.
  info.write_JFIF_header = FALSE;
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&image.pixels[info.next_scanline * size_t(image.width)]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // The buffer and its size are final only after `jpeg_finish_compress`. libjpeg allocated the
  // memory, but freeing it is left to the caller.
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

// The stored length counts its own two bytes: 14 bytes of JFIF data give 16.
std::string with_segment(const std::string& jpeg, uint8_t marker, const std::string& data) {
  return jpeg.substr(0, 2) + std::string{'\xff', static_cast<char>(marker)} +
         be16(static_cast<uint32_t>(data.size() + 2)) + data + jpeg.substr(2);
}

std::string jfif(uint8_t units, uint16_t x, uint16_t y) {
  // The explicit length keeps the zero byte inside the literal, where a plain conversion would
  // stop.
  return std::string("JFIF\0\x01\x02", 7) + static_cast<char>(units) + be16(x) + be16(y) +
         std::string("\0\0", 2);
}

std::string exif(bool little, uint32_t x_num, uint32_t x_den, uint32_t y_num, uint32_t y_den,
                 int unit) {
  auto u16 = [little](uint32_t v) {
    std::string s = be16(v);
    return little ? std::string{s[1], s[0]} : s;
  };
  auto u32 = [little, &u16](uint32_t v) {
    return little ? u16(v & 0xFFFF) + u16(v >> 16) : u16(v >> 16) + u16(v & 0xFFFF);
  };
  const int entries = unit != 0 ? 3 : 2;
  // Offset of the first rational, counted from the byte order mark and not from the Exif prefix:
  // header, count, entries and the link to the next directory. Three entries give 8 + 2 + 36 + 4 =
  // 50, two give 38.
  const uint32_t values = 8 + 2 + 12 * entries + 4;
  std::string tiff = std::string(little ? "II" : "MM") + u16(42) + u32(8) + u16(entries);
  // A rational takes eight bytes and an entry has room for four, so the entry holds an offset. The
  // unit fits and is stored in the entry itself, padded to four bytes.
  tiff += u16(282) + u16(5) + u32(1) + u32(values);
  tiff += u16(283) + u16(5) + u32(1) + u32(values + 8);
  if (unit != 0) tiff += u16(296) + u16(3) + u32(1) + u16(static_cast<uint32_t>(unit)) + u16(0);
  tiff += u32(0) + u32(x_num) + u32(x_den) + u32(y_num) + u32(y_den);
  return std::string("Exif\0\0", 6) + tiff;
}

std::string png_bytes(const GreyImage& image, uint32_t per_unit, uint8_t unit) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_GRAY;
  png_alloc_size_t size = 0;
  // The call without a buffer only finds the size; the second call writes the file.
  png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr);
  bytes.resize(size);
  if (per_unit == 0) return bytes;
  // The checksum covers the chunk's type and data but not its length, so the type is part of
  // `body`, while the length of 9 counts only the two densities and the unit.
  const std::string body = "pHYs" + be32(per_unit) + be32(per_unit) + static_cast<char>(unit);
  const std::string chunk = be32(9) + body + be32(crc32(body));
  return bytes.substr(0, 33) + chunk + bytes.substr(33);  // after the signature and IHDR
}

void write_tiff(const std::string& path, const GreyImage& image, bool bilevel_min_is_white,
                float x_resolution, float y_resolution, int unit) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bilevel_min_is_white ? 1 : 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               bilevel_min_is_white ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, x_resolution);
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, y_resolution);
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, unit);
  std::vector<uint8_t> line(size_t(image.width));
  for (int y = 0; y < image.height; ++y) {
    // Bits are only ever set below, so the line must be cleared for each row or black pixels would
    // carry over from the row above.
    std::fill(line.begin(), line.end(), 0);
    for (int x = 0; x < image.width; ++x) {
      const uint8_t level = image.pixels[size_t(y) * image.width + x];
      if (!bilevel_min_is_white) {
        line[x] = level;
      } else if (level < 128) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    TIFFWriteScanline(tiff, line.data(), static_cast<uint32_t>(y), 0);
  }
  TIFFClose(tiff);
}

void write_file(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<BitmapFacts> python_bitmaps(const std::vector<BitmapQuery>& queries) {
  // The script contains both kinds of quotes. Passed through the environment, it is expanded by
  // the shell without being parsed again.
  setenv("IMAGECONV_PY", kPythonBitmap, 1);
  std::string command = "python3 -c \"$IMAGECONV_PY\"";
  for (const BitmapQuery& q : queries) {
    command += " '" + q.path;
    for (auto [x, y] : q.pixels) command += ";" + std::to_string(x) + "," + std::to_string(y);
    command += "'";
  }
  std::istringstream lines(run(command));
  std::vector<BitmapFacts> facts;
  for (const BitmapQuery& q : queries) {
    BitmapFacts f;
    std::string line;
    std::getline(lines, line);
    std::istringstream fields(line);
    // The script stops at the first bitmap it cannot read, so that query and the ones after it get
    // an empty line and `ok` stays false.
    f.ok = static_cast<bool>(fields >> f.width >> f.height >> f.bits >> f.x_per_metre >> f.y_per_metre);
    // A level missing from the line stays at -1, which no pixel can have.
    f.pixels.resize(q.pixels.size(), -1);
    for (int& level : f.pixels) fields >> level;
    facts.push_back(f);
  }
  return facts;
}

BitmapFacts python_bitmap(const std::string& path) { return python_bitmaps({{path, {}}}).front(); }

std::string identify(const std::string& path, const char* format) {
  // Error output is merged in, so a failure of identify shows up in the compared text.
  return run(std::string("identify -format '") + format + "' '" + path + "' 2>&1");
}

}  // namespace imageconv::testing
