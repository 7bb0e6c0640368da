// The outside image library as its callers see it: a context, image and
// lookup-table objects described by named attributes, and operations that
// read image files, invert, turn and resample images and write Windows
// bitmap files. Its callers bind the operations by ordinal; ELF binds by
// name, and each operation is exported as "ImgOrd" and its ordinal.
#pragma once

#include <cstdint>

namespace imagelib {

// One attribute of a list: for reads, `value` is the address of the place
// that receives it (int32_t, Rational or void*); for writes, the value
// itself (a whole number, the address of a Rational, or a pointer).
enum AttributeType : int32_t { kWhole = 0, kRational = 1, kPointer = 2 };
struct Attribute {
  const char* name;
  int32_t type;
  intptr_t value;
};
struct Rational {
  uint32_t numerator;
  uint32_t denominator;
};

// Attributes of an image: "repository", "lut", "fileFormat", "xDimension",
// "yDimension", "dataType", "photometricInterpretation", "resolutionUnit",
// "xResolution" and "yResolution" (rationals), "horizontalResolution",
// "verticalResolution", and, read only, "pixelData": the address of the 8-bit
// samples (one per pixel, three for colour; rows top to bottom, no padding),
// valid until the image changes or is freed. Lookup tables: "repository",
// "entries", "bDimension". The context: "interpolation",
// "morphologicalOperation".

// Values of this library used by its callers.
inline constexpr int32_t kRepository = 223;           // "repository" of every object
inline constexpr int32_t kFormatTiff = 207;
inline constexpr int32_t kFormatJpegJfif = 235;       // JPEG with a JFIF segment first
inline constexpr int32_t kFormatJpeg = 274;           // any other JPEG (Exif and plain)
inline constexpr int32_t kFormatWholeResolution = 246;  // resolution in horizontal/verticalResolution
inline constexpr int32_t kFormatPng = 259;
inline constexpr int32_t kFormatBitmap = 225;         // Windows bitmap, the output
inline constexpr int32_t kUnitCentimetre = 23;        // "resolutionUnit" of a TIFF file in dots per cm
inline constexpr int32_t kUnitMetre = 145;            // "resolutionUnit": dots per metre
inline constexpr int32_t kAttributesOnly = 172;       // option of ordinal 94
inline constexpr int32_t kPhotometricMinIsWhite = 222;
inline constexpr int32_t kPhotometricMinIsBlack = 221;
inline constexpr int32_t kPhotometricRgb = 220;
inline constexpr int32_t kDataBilevel = 16;           // "dataType": 1 bit per pixel
inline constexpr int32_t kDataGray = 17;              // 8-bit grey
inline constexpr int32_t kDataRgb = 18;               // 24-bit colour
inline constexpr int32_t kInterpolationBilinear = 192;
inline constexpr int32_t kMorphologyNone = 46;
// Turn codes of ordinal 47, clockwise.
inline constexpr int32_t kTurnNone = 0, kTurn180 = 1, kTurn270 = 2, kTurn90 = 3;

// Error codes the operations return (0 is success).
enum Error : int32_t {
  kErrorOpen = 1001,         // the file cannot be opened
  kErrorFormat = 1002,       // not a format this library reads
  kErrorData = 1003,         // damaged image data
  kErrorAttribute = 1004,    // unknown attribute name or type
  kErrorArgument = 1005,     // null object, dimensions that do not fit the operation
  kErrorMemory = 1006,       // the image is too large
  kErrorWrite = 1007,        // the output file cannot be written
};

using Handle = void*;

}  // namespace imagelib

#define IMAGELIB_API extern "C" __attribute__((visibility("default")))

// The operations, by ordinal.
IMAGELIB_API imagelib::Handle ImgOrd26(int32_t reserved);  // open a context; null on failure
IMAGELIB_API int32_t ImgOrd98(imagelib::Handle context, const char* path);  // format code, 0 unknown
IMAGELIB_API imagelib::Handle ImgOrd4(imagelib::Handle context, int32_t reserved,
                                      imagelib::Handle source, const imagelib::Attribute* list,
                                      int32_t count);  // image object; null on failure
IMAGELIB_API int32_t ImgOrd94(imagelib::Handle context, const char* path, imagelib::Handle object,
                              int32_t format, int32_t option, int32_t, int32_t);
IMAGELIB_API int32_t ImgOrd27(imagelib::Handle context, imagelib::Handle object,
                              const imagelib::Attribute* list, int32_t count);
IMAGELIB_API int32_t ImgOrd24(imagelib::Handle context, imagelib::Handle object);
IMAGELIB_API imagelib::Handle ImgOrd7(imagelib::Handle context, int32_t, int32_t,
                                      const imagelib::Attribute* list, int32_t count);
IMAGELIB_API int32_t ImgOrd95(imagelib::Handle context, const char* path, imagelib::Handle object,
                              int32_t format, int32_t, int32_t);
IMAGELIB_API int32_t ImgOrd29(imagelib::Handle context, imagelib::Handle object,
                              const imagelib::Attribute* list, int32_t count);
IMAGELIB_API int32_t ImgOrd61(imagelib::Handle context, imagelib::Handle source,
                              imagelib::Handle destination);
IMAGELIB_API int32_t ImgOrd47(imagelib::Handle context, imagelib::Handle source,
                              imagelib::Handle destination, int32_t turn);
IMAGELIB_API int32_t ImgOrd33(imagelib::Handle context, const imagelib::Attribute* list,
                              int32_t count);
IMAGELIB_API int32_t ImgOrd49(imagelib::Handle context, imagelib::Handle source,
                              imagelib::Handle destination);
IMAGELIB_API int32_t ImgOrd92(imagelib::Handle context, imagelib::Handle object, const char* path,
                              int32_t format, int32_t, int32_t);
IMAGELIB_API int32_t ImgOrd23(imagelib::Handle context);
