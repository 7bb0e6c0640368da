// The objects of the image library: a context with its resampling
// settings, lookup tables and images (pixels with their attributes).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "outside/imagelib/imagelib.h"

namespace imagelib {

// Largest image: 2^28 samples.
inline constexpr uint64_t kMostSamples = uint64_t{1} << 28;

struct Context {
  int32_t interpolation = 0;
  int32_t morphological_operation = 0;
};

struct Object {
  enum Kind { kImage, kLookupTable } kind = kImage;
  // Lookup tables: entries and their colour components.
  int32_t entries = 0;
  int32_t components = 0;
  // Images.
  Object* lut = nullptr;
  int32_t file_format = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t data_type = kDataGray;
  int32_t photometric = kPhotometricMinIsBlack;
  int32_t resolution_unit = 2;  // inches
  std::optional<Rational> x_resolution, y_resolution;
  int32_t horizontal_resolution = 0, vertical_resolution = 0;
  // 8-bit samples, rows top to bottom, 1 per pixel (bilevel: 0 or 255) or 3 (RGB).
  std::vector<uint8_t> pixels;

  int channels() const { return data_type == kDataRgb ? 3 : 1; }
  // Allocates zeroed pixels for the current dimensions and data type.
  int32_t allocate();
};

// Attribute access by name; 0 or an Error.
int32_t get_attribute(const Object& object, const Attribute& attribute);
int32_t set_attribute(Object& object, const Attribute& attribute);
int32_t set_context_attribute(Context& context, const Attribute& attribute);

}  // namespace imagelib
