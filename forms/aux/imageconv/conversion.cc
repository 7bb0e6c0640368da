// The conversion: the image library driven in a fixed order, the resolution
// decided here, every object freed and the context closed on every way out.
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "forms/aux/imageconv/file_resolution.h"
#include "outside/imagelib/client.h"
#include "forms/aux/imageconv/imageconv.h"

namespace imageconv {
namespace {

using imagelib::Attribute;
using imagelib::Handle;
using imagelib::Rational;

Attribute whole(const char* name, intptr_t value) { return {name, imagelib::kWhole, value}; }
// For reading, the attribute carries the address of a variable that the library fills in, so the
// variable must live until the get call returns.
Attribute place(const char* name, int32_t* value) {
  return {name, imagelib::kWhole, reinterpret_cast<intptr_t>(value)};
}
Attribute rational_place(const char* name, Rational* value) {
  return {name, imagelib::kRational, reinterpret_cast<intptr_t>(value)};
}
Attribute pointer(const char* name, Handle value) {
  return {name, imagelib::kPointer, reinterpret_cast<intptr_t>(value)};
}

// A file that cannot be opened gives an empty vector; the resolution readers then find nothing and
// the values passed in stay.
std::vector<uint8_t> file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fraction is dropped: 1811/25 gives 72. A denominator of 0 yields the numerator instead of a
// division by zero.
int32_t whole_of(const Rational& r) {
  return static_cast<int32_t>(r.denominator == 0 ? r.numerator : r.numerator / r.denominator);
}

// The library's turn code for a caller's turn, and whether width and
// height change places.
std::pair<int32_t, bool> library_turn(int32_t turn) {
  switch (turn) {
    case 1:
      return {imagelib::kTurn90, true};
    case 2:
      return {imagelib::kTurn180, false};
    case 3:
      return {imagelib::kTurn270, true};
    // Other values still go through the turn step in run, but with the code for no turn and the
    // dimensions kept.
    default:
      return {imagelib::kTurnNone, false};
  }
}

// Multiplying first, in 64 bits, keeps precision and avoids overflow: 1,700 pixels from 200 to 300
// dpi give 2,550. The source must not be 0.
int64_t scaled(int64_t value, int32_t target, int32_t source) { return value * target / source; }

// Owns the context and objects of one conversion. run fills the handles as it goes and may return
// at any point, leaving the release to the destructor; a second run on the same object would
// overwrite handles that are still held.
class Conversion {
 public:
  Conversion(imagelib::ImageLibrary& lib, int32_t* detail) : lib_(lib), detail_(detail) {}
  ~Conversion() {
    // Both images are freed before the table that image_ refers to, and the context is closed last
    // because freeing needs it.
    for (Handle object : {work_, image_, table_}) {
      if (object != nullptr) lib_.free_object(context_, object);
    }
    if (context_ != nullptr) lib_.close_context(context_);
  }

  int16_t run(const char* input, const char* output, Resolution resolution, int32_t turn,
              int32_t source_dpi, int32_t target_dpi) {
    context_ = lib_.open_context(0);
    // This return and the one for the table bypass fail, so the detail keeps the 0 set by the
    // entry.
    if (context_ == nullptr) return kContextFailed;

    const int32_t format = lib_.file_format(context_, input);
    // The probe needs its own read of the file, so it is made only for TIFF.
    const bool inverted = format == imagelib::kFormatTiff && min_is_white(input);

    const Attribute table[] = {whole("repository", imagelib::kRepository), whole("entries", 256),
                               whole("bDimension", 3)};
    table_ = lib_.create_table(context_, 0, 0, table, 3);
    if (table_ == nullptr) return kTableFailed;
    const Attribute image[] = {whole("repository", imagelib::kRepository), pointer("lut", table_)};
    image_ = lib_.create_image(context_, 0, nullptr, image, 2);
    // Details 1 and 2 tell which of the two images could not be created.
    if (image_ == nullptr) return fail(kObjectFailed, 1);
    if (int32_t e = lib_.read(context_, input, image_, format, 0, 0)) return fail(kReadFailed, e);

    // This must follow the read, because for TIFF and the default formats the values are asked
    // from image_. What the file does not state remains as the caller gave it for JPEG and PNG.
    if (int32_t e = read_resolution(input, format, resolution)) return fail(kReadFailed, e);
    int32_t data_type = 0;
    const Attribute type[] = {place("dataType", &data_type)};
    if (int32_t e = lib_.get(context_, image_, type, 1)) return fail(kReadFailed, e);
    // An RGB image carries its colours in the pixels, so the table is detached, except for PNG.
    if (format != imagelib::kFormatPng && data_type == imagelib::kDataRgb) {
      const Attribute no_table[] = {pointer("lut", nullptr)};
      lib_.set(context_, image_, no_table, 1);
    }

    // current holds the latest result and other is the target of the next step; they swap after
    // each one. Inverting and then turning goes from image_ to work_ and back, so two images are
    // enough for all three steps.
    Handle current = image_;
    if (inverted || turn != kNoTurn || target_dpi != 0) {
      const Attribute work[] = {whole("repository", imagelib::kRepository)};
      work_ = lib_.create_image(context_, 0, image_, work, 1);
      if (work_ == nullptr) return fail(kObjectFailed, 2);
      Handle other = work_;
      auto step_done = [&current, &other] { std::swap(current, other); };
      if (inverted) {
        if (int32_t e = lib_.invert(context_, current, other)) return fail(kTransformFailed, e);
        step_done();
      }
      if (turn != kNoTurn) {
        auto [code, exchanged] = library_turn(turn);
        if (exchanged) {
          int32_t width = 0, height = 0;
          if (int32_t e = dimensions(current, width, height)) return fail(kReadFailed, e);
          // The target must have its exchanged size before the turn: 1,700 by 2,200 becomes 2,200
          // by 1,700. The resolutions change places with it, so 200 by 100 dpi becomes 100 by 200.
          if (int32_t e = set_dimensions(other, height, width)) return fail(kTransformFailed, e);
          std::swap(resolution.x, resolution.y);
        }
        if (int32_t e = lib_.turn(context_, current, other, code)) return fail(kTransformFailed, e);
        step_done();
      }
      if (target_dpi != 0) {
        int32_t width = 0, height = 0;
        if (int32_t e = dimensions(current, width, height)) return fail(kReadFailed, e);
        const Attribute settings[] = {whole("interpolation", imagelib::kInterpolationBilinear),
                                      whole("morphologicalOperation", imagelib::kMorphologyNone)};
        lib_.set_context(context_, settings, 2);
        // The horizontal resolution after any turn stands in when the caller names no source. One
        // source serves both directions, so the proportions of the pixel grid are kept.
        const int32_t source = source_dpi != 0 ? source_dpi : resolution.x;
        // A source resolution of 0 cannot be resampled from.
        if (source == 0) return fail(kTransformFailed, 0);
        const int64_t new_width = scaled(width, target_dpi, source);
        const int64_t new_height = scaled(height, target_dpi, source);
        // A tiny image can shrink to nothing: 1 pixel from 200 to 100 dpi gives 0. The upper limit
        // keeps the casts below within range.
        if (new_width <= 0 || new_height <= 0 || new_width > INT32_MAX || new_height > INT32_MAX) {
          return fail(kTransformFailed, imagelib::kErrorArgument);
        }
        if (int32_t e = set_dimensions(other, static_cast<int32_t>(new_width), static_cast<int32_t>(new_height))) {
          return fail(kTransformFailed, e);
        }
        // The resolution scales with the pixels, so the printed size stays about the same: 200 by
        // 100 dpi with source 200 and target 100 becomes 100 by 50.
        resolution = {static_cast<int32_t>(scaled(resolution.x, target_dpi, source)),
                      static_cast<int32_t>(scaled(resolution.y, target_dpi, source))};
        if (int32_t e = lib_.resample(context_, current, other)) return fail(kTransformFailed, e);
        step_done();
      }
    }

    const Attribute out[] = {whole("fileFormat", imagelib::kFormatBitmap),
                             whole("resolutionUnit", imagelib::kUnitMetre),
                             whole("horizontalResolution", per_metre_from_dpi(resolution.x)),
                             whole("verticalResolution", per_metre_from_dpi(resolution.y))};
    lib_.set(context_, current, out, 4);
    // After an odd number of steps current is work_, otherwise image_.
    if (int32_t e = lib_.write(context_, current, output, imagelib::kFormatBitmap, 0, 0)) {
      return fail(kWriteFailed, e);
    }
    return kConverted;
  }

 private:
  int16_t fail(Result result, int32_t detail) {
    if (detail_ != nullptr) *detail_ = detail;
    return result;
  }

  // A TIFF-like file whose photometric interpretation asks for inversion.
  bool min_is_white(const char* input) {
    const Attribute attributes[] = {whole("repository", imagelib::kRepository)};
    // A separate image receives only the attributes, leaving image_ to be set up later with its
    // table. If the probe fails, the conversion goes on without inversion.
    Handle probe = lib_.create_image(context_, 0, nullptr, attributes, 1);
    if (probe == nullptr) return false;
    int32_t photometric = 0;
    const Attribute read[] = {place("photometricInterpretation", &photometric)};
    // The value is looked at only after both calls have succeeded, and the probe is freed whatever
    // the outcome.
    bool result = lib_.read_attributes(context_, input, probe, imagelib::kFormatTiff,
                                       imagelib::kAttributesOnly, 0, 0) == 0 &&
                  lib_.get(context_, probe, read, 1) == 0 &&
                  photometric == imagelib::kPhotometricMinIsWhite;
    lib_.free_object(context_, probe);
    return result;
  }

  int32_t read_resolution(const char* input, int32_t format, Resolution& resolution) {
    switch (format) {
      case imagelib::kFormatTiff: {
        // The caller's values go in as n/1, so a place the library leaves untouched gives them
        // back.
        Rational x{static_cast<uint32_t>(resolution.x), 1}, y{static_cast<uint32_t>(resolution.y), 1};
        int32_t unit = 0;
        const Attribute read[] = {place("resolutionUnit", &unit), rational_place("xResolution", &x),
                                  rational_place("yResolution", &y)};
        if (int32_t e = lib_.get(context_, image_, read, 3)) return e;
        // 118 per centimetre become 300 dpi; with another unit the numbers are taken as they are.
        if (unit == imagelib::kUnitCentimetre) {
          resolution = {dpi_from_per_centimetre(static_cast<uint32_t>(whole_of(x))),
                        dpi_from_per_centimetre(static_cast<uint32_t>(whole_of(y)))};
        } else {
          resolution = {whole_of(x), whole_of(y)};
        }
        return 0;
      }
      case imagelib::kFormatJpegJfif:
      case imagelib::kFormatJpeg: {
        // The resolution is searched for in the file's own bytes. Finding none is no error, so 0
        // is returned either way.
        std::vector<uint8_t> bytes = file_bytes(input);
        read_jpeg_resolution(bytes.data(), bytes.size(), resolution);
        return 0;
      }
      case imagelib::kFormatPng: {
        std::vector<uint8_t> bytes = file_bytes(input);
        read_png_resolution(bytes.data(), bytes.size(), resolution);
        return 0;
      }
      default: {
        // The attribute names depend on the format; the values go straight into resolution without
        // conversion.
        const bool whole_names = format == imagelib::kFormatWholeResolution;
        int32_t unit = 0;
        const Attribute read[] = {
            place("resolutionUnit", &unit),
            place(whole_names ? "horizontalResolution" : "xResolution", &resolution.x),
            place(whole_names ? "verticalResolution" : "yResolution", &resolution.y)};
        return lib_.get(context_, image_, read, 3);
      }
    }
  }

  int32_t dimensions(Handle object, int32_t& width, int32_t& height) {
    const Attribute read[] = {place("yDimension", &height), place("xDimension", &width)};
    return lib_.get(context_, object, read, 2);
  }
  int32_t set_dimensions(Handle object, int32_t width, int32_t height) {
    const Attribute write[] = {whole("yDimension", height), whole("xDimension", width)};
    return lib_.set(context_, object, write, 2);
  }

  imagelib::ImageLibrary& lib_;
  int32_t* detail_;
  Handle context_ = nullptr;
  Handle table_ = nullptr;
  Handle image_ = nullptr;
  Handle work_ = nullptr;
};

}  // namespace
}  // namespace imageconv

IMAGECONV_API int16_t ConvertToBitmapResize(const char* input, const char* output, int32_t* detail,
                                            int32_t x_dpi, int32_t y_dpi, int32_t turn,
                                            int32_t source_dpi, int32_t target_dpi) {
  using namespace imageconv;
  // Clearing first gives the returns that set no detail a defined value.
  if (detail != nullptr) *detail = 0;
  imagelib::ImageLibrary lib;
  if (!lib.loaded()) return kContextFailed;
  // Declared after the library, the conversion is destroyed first and can still free its objects
  // through it.
  Conversion conversion(lib, detail);
  return conversion.run(input, output, Resolution{x_dpi, y_dpi}, turn, source_dpi, target_dpi);
}

IMAGECONV_API int16_t ConvertToBitmapDPI(const char* input, const char* output, int32_t* detail,
                                         int32_t x_dpi, int32_t y_dpi, int32_t turn) {
  // A target of 0 switches resampling off.
  return ConvertToBitmapResize(input, output, detail, x_dpi, y_dpi, turn, 0, 0);
}

IMAGECONV_API int16_t ConvertToBitmap(const char* input, const char* output, int32_t* detail) {
  // 200 dpi is the fallback where the file states no resolution.
  return ConvertToBitmapDPI(input, output, detail, 200, 200, imageconv::kNoTurn);
}
