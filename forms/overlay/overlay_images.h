// The image decoders of backdropcore: bitmap images (a generalized drawing
// primitive of identifier 18, the packed DIB the GDI plug-in draws) and dot
// images (identifier 4, sized for a printer's resolution). Included by
// overlay.h.
#pragma once

#include <cstdint>

#include "forms/overlay/overlay_decoders.h"

// A bitmap image as the G-form walker keeps it; fordbmpimg fills the first
// seven fields and leaves the two last alone.
struct OverlayImageInfo {
  int32_t formatWord;          // low half the image type 1-6, high half element bytes 20-21 (type 1)
  int32_t dataWord1;           // low half element bytes 22-23 (type 1) or 0; high half kept
  int32_t dataWord2;           // element bytes 24-27 (type 1) or 0
  int32_t dataWord3;           // element bytes 28-31 (type 1) or 0
  int32_t imageFlags;          // bits 0-7 the option byte, 8-15 the printer colour of escape 8, 16 or 17 byte 33
  int32_t imageBytes;          // bytes of the image data
  const uint8_t* bitmapInfo;   // element byte 36: the bitmap information header of type 1
  int32_t spareWord1;
  int32_t spareWord2;
};

inline constexpr int32_t kImageTypeDib = 1;
inline constexpr int32_t kImageTypeLast = 6;
inline constexpr uint32_t kImageHeaderBytes = 36;   // element bytes in front of the image data

struct OverlayBitmapOutput {      // fordbmpimg
  OverlayPackedPoint* first;
  OverlayPackedPoint* second;
};

struct OverlayDotImageOutput {    // fordimg
  OverlayPackedPoint* position;   // the smallest x and y of the three corners
  const uint8_t** element;        // the image element
  uint16_t* byteCount;            // printer bytes, eight dots a byte down each column
  uint16_t* width;                // printer dots across
  uint32_t capacity;              // the caller's; the decoder does not read it
};

// The bitmap image from the cursor: escape 8 sets the printer colour, 9 and
// 19 pass, other elements in front of the primitive pass. 0 with the
// cursor past the image; -1 for a null argument, another escape, a
// primitive other than identifier 18, an image type byte outside 0xF0 to
// 0xF5, a byte 33 other than 0 to 2, an information header that is not
// whole or of a bit count other than 1, 4, 8, 16, 24 or 32, or image data
// that runs past the bytes left; or the element reader's failure.
BACKDROP_API int32_t fordbmpimg(const uint8_t** cursor, int32_t* remaining, OverlayImageInfo* info,
                                uint16_t resolution, const OverlayBitmapOutput* out, OverlayDrawState* state);

// The dot image from the cursor (long or short form): its position and its
// size at the printer resolution of its resolution code. 0 with the cursor
// on the image element (the caller passes the image); -1 for a null
// argument, an escape other than 8, 9 and 19, a bitmap primitive, an
// unknown resolution code or an element too short for its fields; or the
// element reader's failure. An image of another form than 0xF9 gives 0
// with position, byte count and width 0.
BACKDROP_API int32_t fordimg(const uint8_t** cursor, int32_t* remaining, uint16_t resolution,
                             const OverlayDotImageOutput* out, OverlayDrawState* state);
