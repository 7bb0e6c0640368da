// The settings of one GDI overlay pass, made zero-filled by the pass for
// each call, filled once and handed to every walker and figure routine;
// nothing else writes it. The device context is a platform::gdi one; the
// brush set belongs to the running walker.
#pragma once

#include <cstdint>

#include "forms/overlay/overlay.h"
#include "platform/gdi/device_context.h"

namespace backdrop::paint {

namespace gdi = platform::gdi;

struct UniscribeBinding;

// Option bits of the handle's flags the pass reads.
inline constexpr uint8_t kOptionMetafile = 0x02;     // resolution from the physical page size
inline constexpr uint8_t kOptionForceColour = 0x04;
inline constexpr uint8_t kOptionEdgeLine = 0x10;     // rectangular dashes get their edge line

inline constexpr int kPBrushCount = 10;
inline constexpr int kGBrushCount = 18;               // entry 0 the stock null brush

// The brushes of one walk: the P form's ten pattern brushes (with their
// bitmaps) or the G form's null brush and seventeen hatch densities.
struct BrushTable {
  gdi::Brush* brushes[kGBrushCount] = {};
  gdi::Bitmap* bitmaps[kPBrushCount] = {};
  int count = 0;
};

struct OverlayGdiContext {
  gdi::DeviceContext* dc;
  uint8_t optionFlags;         // the handle's flags
  uint8_t bodyForm;            // 0 or 1: the P-form walker; 2: the G-form walker
  uint8_t ntPenOption;         // 1 with platform 1: extended (geometric) pens in line records
  int32_t platform;            // 1 the NT family, 2 any other
  BrushTable* brushTable;      // the running walker's, null outside a walker
  const uint8_t* colourTable;  // COLOUR TABLE entries (4 bytes each: red, green, blue, unused), or null
  int32_t colourEntries;       // entries the element holds
  uint8_t colourMode;          // 1 colour, 2 monochrome
  uint8_t yDown;               // 1: logical y grows downward (the primitives draw); 0: y is negated
  uint8_t shapeOption;         // 2: transparent pattern fills
  MngObjectRecord objectCache;
  uint8_t substituteSingle;    // the handle's substitutes of characters wide output cannot translate
  uint8_t substituteDouble[2];
  uint8_t glyphVariant;        // the handle's JIS glyph form; 0 none (turned off when it cannot be had)
  UniscribeBinding* uniscribe; // the pass's glyph-form library, bound on first need
};

inline bool geometric_pens(const OverlayGdiContext& c) { return c.platform == 1 && c.ntPenOption == 1; }

}  // namespace backdrop::paint
