// Image elements of overlay pictures for the tests and the fuzz seeds: a
// bitmap image (identifier 18) carrying a packed DIB or data of another
// type, and a raster image (identifier 4) of one-bit rows, each split over
// partitions of a given size.
#pragma once

#include <algorithm>
#include <cstdint>

#include "forms/overlay/tests/overlay_elements.h"

namespace image_elements {

using namespace overlay_elements;

// A long-form drawing primitive of `data` (the bytes from element byte 4
// on): the first partition `first` bytes (all when 0), the others `rest`.
inline Bytes long_primitive(const Bytes& data, size_t first = 0, size_t rest = 0x7FFF) {
  Bytes out = w({0x415F});
  size_t at = 0;
  size_t size = std::min(first == 0 ? size_t(0x7FFF) : first, data.size());
  while (true) {
    bool more = at + size < data.size();
    overlay_fixture::append16(out, uint16_t((more ? 0x8000 : 0) | size));
    out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + size));
    at += size;
    if (!more) return out;
    size = std::min(rest, data.size() - at);
  }
}

struct BitmapFields {
  uint8_t type = 0xF0;       // 0xF0 a DIB
  uint8_t option = 0;
  uint8_t placement = 0;
  uint16_t format = 0, data1 = 0;
  uint32_t data2 = 0, data3 = 0;
};
// A bitmap image from (x1, y1) to (x2, y2) in overlay units.
inline Bytes bitmap(int x1, int y1, int x2, int y2, const Bytes& dib, const BitmapFields& f = {},
                    size_t partition = 0x7FFF) {
  Bytes data = cat({w({18, 0}), at(x1, y1), at(x2, y2), Bytes{f.type, 0, 0, 0}, w({f.format, f.data1}),
                    w({uint16_t(f.data2 >> 16), uint16_t(f.data2), uint16_t(f.data3 >> 16), uint16_t(f.data3)}),
                    Bytes{f.option, f.placement, 0, 0}, dib});
  return long_primitive(data, partition, partition);
}

struct RasterFields {
  uint16_t identifier = 4;
  uint8_t form = 0xF9;
  uint8_t code = 0xC1;
};
// A raster image of width x height dots, rows of `dots` (top first), the
// first partition holding `first` data bytes (all when 0), the rest `rest`.
inline Bytes raster(int x1, int y1, int x2, int y2, int width, int height, const Bytes& dots,
                    const RasterFields& f = {}, size_t first = 0, size_t rest = 0x7FFF) {
  Bytes data = cat({w({f.identifier, 0}), at(x1, y1), at(x2, y2), at(x1, y2), w({0}), Bytes{f.form, f.code},
                    w({uint16_t(width), uint16_t(height)}), dots});
  return long_primitive(data, first == 0 ? 0 : 24 + first, rest);
}

// An escape whose byte 6 is a colour index (raster images) or an overlay
// colour (escape 8 of bitmap images).
inline Bytes colour_escape(uint16_t identifier, uint8_t colour) { return escape(identifier, {0, uint16_t(colour << 8)}); }

}  // namespace image_elements
