// The overlay text decoder of backdropcore: the text attributes read into
// the walk's OverlayTextElement, the TEXT or box text element located and
// its characters counted, and its position and text handed back through an
// OverlayTextContext. Included by overlay.h.
#pragma once

#include <cstdint>

#ifndef BACKDROP_API
#define BACKDROP_API extern "C" __attribute__((visibility("default")))
#endif

struct OverlayDrawState;
struct OverlayPackedPoint;

// The text attributes of one walk; the walker zero-fills it and attribute
// values carry over from one text element to the next.
struct OverlayTextElement {
  uint16_t charCount;      // characters counted (bytes of the double-byte run in the shift form)
  uint8_t fontClass;       // 0, 2 or 4
  uint8_t colourIndex;     // printer colour code of TEXT COLOUR
  uint8_t direction;       // 0 to 3
  uint8_t textPath;
  uint16_t slantAngle;     // 45, 60, 75 or 90
  uint16_t heightValue;    // 1/1440 inch
  int16_t spacing;         // percent
  uint16_t expansion;      // percent
  uint8_t codeKind;        // 1 EBCDIC shift form, 2 single-byte, 4 Shift JIS
  uint8_t charSets;        // 1 single-byte; 2 shift form; 4 | bit 0 bytes below 0x80 | bit 1 from 0x80
  uint16_t fontIndex1;     // font list index of the single-byte font
  uint16_t fontIndex2;     // font list index of the double-byte font
  uint16_t attributes;     // bit 1 bold, bit 2 italic, bit 8 text line, bit 11 bold text line
  uint8_t alignMode;
  uint8_t extentAxis;
  uint16_t byteLength;     // text bytes as stored in the element
  uint8_t boxText;         // 0 TEXT, 1 box text
  uint8_t verticalBox;
  uint16_t linePitch;
  uint16_t marginTop;
  uint16_t marginLeft;
  uint16_t marginRight;
  uint16_t marginBottom;
  int16_t linePlacement;   // 0, 1 or 2
  uint16_t boxHeight;
  uint16_t boxWidth;
  uint16_t boxFlags;       // bit 0 fixed pitch, bit 1 word wrap
  // Set by the walkers, never by the decoder.
  uint16_t charHeight;     // logical units used for drawing
  uint8_t heightScale[2];  // whole, tenths
  uint8_t widthScale[2];   // whole, tenths
};

// One decoder call's inputs and outputs, built by the walker.
struct OverlayTextContext {
  OverlayPackedPoint* position;     // out: the text position
  const uint8_t* textStart;         // out: first text byte in the data buffer
  const char* fontNames;            // in: the names of the state's font list
  uint16_t fontNameLength;          // in: the font list's entry length
  uint8_t codeMode;                 // in: 0 or 1 EBCDIC shift form; 2 also font class 4 by TEXT FONT INDEX
  uint8_t unitDivisor;              // out: 14400 / resolution
  uint8_t halfDivisor;              // out: (unitDivisor + 1) / 2
  uint16_t textCode;                // in: the read's code type (2 single-byte, 3 Shift JIS)
  OverlayPackedPoint* extentStart;  // out (may be null): first point of the text extent
  OverlayPackedPoint* extentEnd;    // out (may be null): second point
};

// Reads the text attributes up to and including a TEXT or box text element.
// 0; -1 for an element or escape it does not accept (the cursor stays on
// it), an element shorter than its layout or a text longer than its
// element; -6 for a null argument or a resolution of 0 or above 14,400;
// the element reader's failure.
BACKDROP_API int32_t fordcharacter(const uint8_t** cursor, int32_t* remaining, OverlayTextElement* element,
                                   uint16_t resolution, OverlayTextContext* context, OverlayDrawState* state);
// The byte length of the Shift JIS character that starts with `lead`.
BACKDROP_API int32_t foclen_sjis(uint8_t lead);
