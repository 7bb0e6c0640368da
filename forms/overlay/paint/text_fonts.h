// The fonts of overlay text: the single-byte and double-byte fonts of a
// text element (CreateTextFont), with the face-name cache of a walk, and
// the font of the P-form text walker (CreateSpecialFont), which prefers the
// special font families. Face names are in the ANSI code page, as the
// overlay's font list holds them; faces are looked up by enumerating them
// on the device through FontFuncGDI.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"
#include "platform/gdi/log_font.h"

// The enumeration callback: copies the 60-byte font description of the
// first face reported into the one whose address `caller` holds; 0 stops
// the enumeration.
BACKDROP_API int32_t FontFuncGDI(const void* log_font, const void* text_metric, uint32_t font_type, intptr_t caller);

namespace backdrop::paint {

#pragma pack(push, 1)
struct FaceNameCacheEntry {
  uint16_t useCount;            // 0 with an empty resolvedName: free
  char resolvedName[32];        // the face enumerated: the one asked for or the default
  uint8_t fontClassBytes[5];    // character set, out and clip precision, quality, pitch and family
  char requestedName[33];       // the face asked for
};
#pragma pack(pop)
inline constexpr int kFaceNameCacheEntries = 5;
// Where the cache lies in the work buffer of the text routines.
inline constexpr uint32_t kFaceNameCacheOffset = 260;

inline constexpr int kSingleByteFont = 1;
inline constexpr int kDoubleByteFont = 2;

// The font made by CreateSpecialFont and the one selected before it.
struct SpecialFontSlot {
  gdi::Font* font;
  gdi::Object* previous;
};

// Entry `index` (1 to count) of the font list, at most 31 bytes, into
// `name` (32 bytes); false, with `name` empty, for any other index.
bool font_list_entry(const OverlayFontList* list, uint32_t index, char* name);

// Enumerates `ansi_name` on the device: true, `found` filled, when the
// device has that face.
bool find_face(const gdi::DeviceContext& dc, const char* ansi_name, gdi::LogFont* found);

// The single-byte (type 1) or double-byte (type 2) font of a text element;
// `natural_width` 1 keeps the face's own width at expansion 100. Null when
// the font cannot be made.
gdi::Font* CreateTextFont(gdi::DeviceContext* dc, const OverlayTextElement* element, int font_type,
                          int natural_width, const OverlayFontList* list, uint8_t* work);

// The font of font type 1 to 4 made and selected into the slot; face names
// of the handle (single-byte, double-byte; null or empty: none), `special`
// the walker's special-font flag. 0, or -1 when no special family exists
// for types 2 to 4 with `special`, or the font cannot be made or selected.
int32_t CreateSpecialFont(gdi::DeviceContext* dc, SpecialFontSlot* slot, const OverlayTextElement* element,
                          const char* const* face_names, const OverlayFontList* list,
                          const OverlayGdiContext* context, int special, int font_type);
// The previous font selected back and the slot's font deleted: 0 or -1.
int32_t ReleaseSpecialFont(SpecialFontSlot* slot, gdi::DeviceContext* dc);

// The character height rounded as the device draws it: one unit more when
// the pixel height has a fraction of one half or more.
uint32_t rounded_height(const gdi::DeviceContext& dc, uint32_t height, uint8_t direction);
// Escapement in tenths of a degree by writing direction.
int32_t escapement_of(uint8_t direction, int32_t axis_sign);

}  // namespace backdrop::paint
