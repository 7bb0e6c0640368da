// The figure decoders of backdropcore, which the element walkers of both
// plug-ins hand the element cursor to, and the conversions they share:
// positions, colours and hatch indexes. Included by overlay.h.
//
// A decoder reads the attribute elements in front of its figure into the
// walk's OverlayPrimitiveAttributes, then the figure, converts the figure's
// geometry to device units of `resolution` (1440 for the GDI plug-in, the
// printer's dots per inch for the command plug-in) and stores it through its
// output record. The cursor and the remaining count move past every element
// consumed. Results: 0; -1 for an element the decoder does not accept (the
// cursor stays on it), for an element shorter than the fields its figure or
// attribute layout holds, and for an element past the data; -6 for a null
// argument or a resolution of 0 or above 14,400.
#pragma once

#include <cstdint>

#ifndef BACKDROP_API
#define BACKDROP_API extern "C" __attribute__((visibility("default")))
#endif

struct OverlayDrawState;
struct OverlayPrimitiveAttributes;

// A position in device units; 32 bits, x first.
struct OverlayPackedPoint {
  int16_t x;
  int16_t y;
};
static_assert(sizeof(OverlayPackedPoint) == 4);

// Where the decoders store what they found. Every pointer is required.
struct OverlayLineOutput {        // fordline
  OverlayPackedPoint* first;
  OverlayPackedPoint* second;
  OverlayPackedPoint* repeat;     // where the last of the repeated lines starts
  uint16_t* count;                // lines drawn (element bytes 22-23)
  uint8_t* width;                 // converted line width
};
struct OverlayRectOutput {        // fordrect, fordarchatch (drawn stays null there)
  OverlayPackedPoint* smallest;
  OverlayPackedPoint* largest;
  uint8_t* drawn;                 // set to 1
};
struct OverlayCircleOutput {      // fordcircle
  OverlayPackedPoint* centre;
  int16_t* radius;
};
struct OverlaySegLineOutput {     // fordsegline
  OverlayPackedPoint* first;
  OverlayPackedPoint* second;
  uint8_t* drawn;                 // 1 when a segment was delivered
  int32_t* junction;              // escape 9 flags AND 0xF00
  int32_t* endCode;               // escape 9 flags AND 0xF0
  uint8_t* inGroup;               // 1 after escape 9, 0 after escape 19
  uint8_t* groupEnd;              // 1 after escape 19
};
struct OverlayEllipseOutput {     // fordellipse
  OverlayPackedPoint* centre;
  int16_t* radiusX;
  int16_t* radiusY;
};

// Figures: a line primitive (identifier 12), RECTANGLE, CIRCLE, the group
// of a rounded hatched box up to its escape 19, DISJOINT POLYLINE (or the
// escape 19 that ends its group: 0 with groupEnd set and no segment), ELLIPSE.
BACKDROP_API int32_t fordline(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                              uint16_t resolution, const OverlayLineOutput* out, OverlayDrawState* state);
BACKDROP_API int32_t fordrect(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                              uint16_t resolution, const OverlayRectOutput* out, OverlayDrawState* state);
BACKDROP_API int32_t fordcircle(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                                uint16_t resolution, const OverlayCircleOutput* out, OverlayDrawState* state);
BACKDROP_API int32_t fordarchatch(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                                  uint16_t resolution, const OverlayRectOutput* out, OverlayDrawState* state);
BACKDROP_API int32_t fordsegline(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                                 uint16_t resolution, const OverlaySegLineOutput* out, OverlayDrawState* state);
BACKDROP_API int32_t fordellipse(const uint8_t** cursor, int32_t* remaining, OverlayPrimitiveAttributes* attributes,
                                 uint16_t resolution, const OverlayEllipseOutput* out, OverlayDrawState* state);

// A 4-byte position (X unsigned, Y signed and growing upward) in device
// units: X x resolution / 1440 + 1 and -Y x resolution / 1440 + 1, plus the
// state's origin when a state is given. Nothing is done for a null point,
// position or a resolution of 0.
BACKDROP_API void foprintchgpos(OverlayPackedPoint* point, const uint8_t* position, uint16_t resolution,
                                const OverlayDrawState* state);
// The printer colour code of an overlay colour index (the index itself in
// record form 3); a null state counts as form 1 without the colour flag.
BACKDROP_API uint8_t foprintcolor(uint8_t index, const OverlayDrawState* state);
// The printer pattern number of a HATCH INDEX element (its value at bytes 2-3).
BACKDROP_API uint8_t foprinthatchidx(const uint8_t* element);

// Memory and string helpers for the plug-ins: memmove, memcmp, memset,
// strcpy, strcat, strlen, and the text of `value` in `radix` (2 to 36; a
// minus sign only in radix 10) into `text`, which it returns.
BACKDROP_API void* fomemcpy(void* destination, const void* source, uint32_t size);
BACKDROP_API int32_t fomemcmp(const void* first, const void* second, uint32_t size);
BACKDROP_API void* fomemset(void* destination, int32_t value, uint32_t size);
BACKDROP_API char* fostrcpy(char* destination, const char* source);
BACKDROP_API char* fostrcat(char* destination, const char* source);
BACKDROP_API uint32_t fostrlen(const char* text);
BACKDROP_API char* foitoa(int32_t value, char* text, int32_t radix);
