// imageconv: image files (TIFF, JPEG, PNG and whatever else the outside
// image library reads) into Windows bitmap files at a given resolution,
// optionally turned and resampled, for the forms engine.
#pragma once

#include <cstdint>

#define IMAGECONV_API extern "C" __attribute__((visibility("default")))

namespace imageconv {

// Results; the detail carries the image library's code or a small number.
enum Result : int16_t {
  kConverted = 0,
  kReadFailed = -1,        // reading the image or one of its attributes
  kObjectFailed = -2,      // detail 1: the image object; 2: the work image
  kWriteFailed = -3,
  kTableFailed = -4,       // the lookup-table object
  kContextFailed = -16,    // the image library's context (or the library itself)
  kTransformFailed = -32,  // inverting, turning, resampling, new dimensions; a source resolution of 0
};

// Turn codes of the callers: 1 a quarter turn, 2 a half turn, 3 three
// quarters; any other non-zero value turns with the library's code 0.
inline constexpr int32_t kNoTurn = 0;

}  // namespace imageconv

IMAGECONV_API int16_t ConvertToBitmap(const char* input, const char* output, int32_t* detail);
IMAGECONV_API int16_t ConvertToBitmapDPI(const char* input, const char* output, int32_t* detail,
                                         int32_t x_dpi, int32_t y_dpi, int32_t turn);
IMAGECONV_API int16_t ConvertToBitmapResize(const char* input, const char* output, int32_t* detail,
                                            int32_t x_dpi, int32_t y_dpi, int32_t turn,
                                            int32_t source_dpi, int32_t target_dpi);
