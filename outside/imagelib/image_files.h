// Image files: recognising a file's format, reading TIFF (libtiff), JPEG
// (libjpeg) and PNG (libpng) into an image object, writing a Windows bitmap.
#pragma once

#include <cstdint>

#include "outside/imagelib/image.h"

namespace imagelib {

// A format code by the file's first bytes; 0 when unknown or unreadable.
int32_t file_format(const char* path);

// Reads the image of `path` (of format `format`) into `object`: pixels,
// dimensions, data type, photometric interpretation, and for TIFF the
// resolution attributes. With `attributes_only` no pixels are read.
int32_t read_image(const char* path, int32_t format, Object& object, bool attributes_only);

// Writes `object` as an uncompressed Windows bitmap: 1 bit for bilevel
// images, 8 bits with a grey palette for grey ones, 24
// bits for colour; the resolution from "horizontalResolution" and
// "verticalResolution" in the object's "resolutionUnit".
int32_t write_bitmap(const Object& object, const char* path);

}  // namespace imagelib
