// What the PDF device and its outside library pair (the document start
// library and the drawing library, module ids 34 and 35) exchange: the
// entry signatures and the records of the font query and the text write.
// Every entry answers 0 for success and a negative number for failure;
// the font queries answer 1 after the last font of a range.
#pragma once

#include <cstdint>

namespace formengine {

inline constexpr uint32_t kPdfContextSize = 32;
inline constexpr uint32_t kPdfFaceName = 512;
inline constexpr uint32_t kPdfRangeValues = 768;   // 256 ranges of (first, last, width)
inline constexpr int32_t kPdfSecondRange = 10000;  // the first font number of the second range

// Font types of a font record.
inline constexpr int32_t kPdfFontRanges = 0;   // widths by code ranges
inline constexpr int32_t kPdfFontVertical = 1;
inline constexpr int32_t kPdfFontSingleByte = 2;  // 256 single-byte widths
// Font flag: fixed pitch.
inline constexpr uint32_t kPdfFontFixed = 0x01;

// One font as the library describes it; metrics for a 1000-unit em.
// Names are Shift JIS, terminated within their field.
struct Meta2PdfFont {
  char name[kPdfFaceName];
  char alt_name[kPdfFaceName];
  int32_t font_type;
  uint32_t flags;
  int32_t ascent;
  int32_t descent;          // below the baseline: negative
  int32_t default_width;
  int32_t widths[256];
  int32_t range_values;     // of `ranges`, three per range
  int32_t ranges[kPdfRangeValues];
};

// Text modes of a run.
inline constexpr int32_t kPdfTextTwoBytes = 2;   // two bytes per character (Shift JIS, 0x00 before a one-byte code)
inline constexpr int32_t kPdfTextFourBytes = 4;
inline constexpr int32_t kPdfTextOneByte = 5;    // one byte per character, a font of the second range

struct Meta2PdfTextAttr {
  int32_t font;             // index of the font entry: face x 4 + style
  int32_t font_number;      // the library's number of the face
  uint8_t bold;
  uint8_t italic;
  uint8_t spare[2];
  double size;              // points
  double horizontal_scale;  // percent
  double matrix[4];         // a, b, c, d
  double rise;
  int32_t colour_space;     // 3: RGB
  int32_t pattern;          // -1: none
  double colour[3];         // 0 to 1
};

struct Meta2PdfPosition {
  double x;
  double y;                 // points from the bottom of the page
};

struct Meta2PdfText {
  int32_t mode;
  int32_t length;           // bytes
  const uint8_t* bytes;
  // Null: the characters follow one another from the call's position at
  // their glyphs' advances. Otherwise one position a character (its
  // bytes by the mode: 2, 4, or 1 for mode 5): each character is drawn as
  // a text of that character alone at its position would be.
  const Meta2PdfPosition* places;
};


// Line and fill attributes of lines, rectangles and paths.
struct Meta2PdfLineAttr {
  int32_t cap;              // 0 butt, 1 round, 2 square
  int32_t join;             // 0 mitre, 1 round
  int32_t style;            // 1 double line, 2 triple line, else 0
  int32_t dash_count;
  const double* dashes;     // points: dash, gap, ...
  double width;             // points; 0 no line
  int32_t colour_space;     // 3: RGB
  int32_t pattern;          // -1: no line
  double colour[3];
};

struct Meta2PdfFillAttr {
  int32_t pattern;          // -1 none, 0 solid, 1-9 hatch
  int32_t colour_space;
  double colour[3];
};

// Path element types.
inline constexpr int32_t kPathMove = 0;
inline constexpr int32_t kPathLine = 1;
inline constexpr int32_t kPathCurve = 2;
inline constexpr int32_t kPathClose = 3;

struct Meta2PdfPathElement {
  int32_t type;
  double x;
  double y;
};

inline constexpr uint32_t kPdfLinkAttrSize = 72;

extern "C" {
using Meta2PdfInitF = int32_t (*)(void* context, const char* start);
using Meta2PdfInitFL = int32_t (*)(void* context, int32_t mode, const char* start);
using Meta2PdfVersion = int32_t (*)(uint16_t* major, uint16_t* minor);
using Meta2PdfBpag = int32_t (*)(void* context, int32_t page, const double* matrix, double width, double height);
using Meta2PdfEpag = int32_t (*)(void* context);
using Meta2PdfGogo = int32_t (*)(void* context, const char* file);
using Meta2PdfQFontInfo = int32_t (*)(int32_t index, int32_t style, const char* const* names, Meta2PdfFont* font);
using Meta2PdfMoji = int32_t (*)(void* context, const Meta2PdfTextAttr* attributes, const Meta2PdfPosition* position,
                                 const Meta2PdfText* text);
// Images: the resolution of the images that follow (0, 0: each image's
// own), and an image file drawn into the rectangle of its two corners.
// `fit` 1 stretches it to the rectangle (0 keeps its proportions),
// `keep_size` 0 draws it at its own size, the centring values 1 centre it;
// the masked form draws the pixels of the colour range from `low` to
// `high` (RGB, 0 to 1) transparent.
using Meta2PdfDdxy = int32_t (*)(void* context, int32_t x_resolution, int32_t y_resolution);
using Meta2PdfFimg = int32_t (*)(void* context, const Meta2PdfPosition* top_left, const Meta2PdfPosition* bottom_right,
                                 int32_t reserved, int32_t fit, int32_t keep_size, int32_t centre_x, int32_t centre_y,
                                 const char* file);
using Meta2PdfFimm = int32_t (*)(void* context, const Meta2PdfPosition* top_left, const Meta2PdfPosition* bottom_right,
                                 int32_t reserved, int32_t fit, int32_t keep_size, int32_t centre_x, int32_t centre_y,
                                 const char* file, int32_t low_space, const double* low, int32_t high_space,
                                 const double* high);
// Lines, rectangles, paths and link areas; `link` is the UTF-8 address.
using Meta2PdfLnes = int32_t (*)(void* context, const Meta2PdfLineAttr* line, int32_t count,
                                 const Meta2PdfPosition* points);
using Meta2PdfRect = int32_t (*)(void* context, const Meta2PdfLineAttr* line, const Meta2PdfFillAttr* fill,
                                 const Meta2PdfPosition* first, const Meta2PdfPosition* second);
// The Bezier curve of a quarter arc: start, two control points, end.
using Meta2PdfArcToCurve = int32_t (*)(Meta2PdfPosition* curve, const Meta2PdfPosition* centre,
                                       const Meta2PdfPosition* start, const Meta2PdfPosition* end, double radius,
                                       int32_t direction);
using Meta2PdfPath = int32_t (*)(void* context, const Meta2PdfLineAttr* line, const Meta2PdfFillAttr* fill,
                                 int32_t reserved, int32_t count, const Meta2PdfPathElement* elements);
// An outline entry (bookmark) pointing into the page being drawn: the
// bookmark's second and first values (the stand-in takes the first as
// the entry's level, 0 at the top, and bit 0 of the second as open), its
// colour (RGB, 0 to 1), style (1 italic, 2 bold, 3 both), destination
// kind (0 a point with its zoom, 1 the whole page, 3 a vertical and 5 a
// horizontal fit) with its point and zoom (points from the bottom left),
// and the title as mode 2 (UCS-2 in the platform's byte order).
using Meta2PdfOlol = int32_t (*)(void* context, int32_t second, int32_t first, const double* colour, int32_t style,
                                 int32_t destination, const double* values, const Meta2PdfText* title);
// Overlays: an overlay file registered by number as a reusable form of
// the document, with its width and height in points; a registered
// overlay placed on the page being drawn with a matrix of six numbers.
using Meta2PdfYjov = int32_t (*)(void* context, const char* file, int32_t number, double* width, double* height);
using Meta2PdfDoov = int32_t (*)(void* context, int32_t number, const double* matrix);
using Meta2PdfLink = int32_t (*)(void* context, const Meta2PdfPosition* lower_left,
                                 const Meta2PdfPosition* upper_right, const uint8_t* attributes, int32_t reserved,
                                 const char* link);
}

}  // namespace formengine
