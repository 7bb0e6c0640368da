// The font the text walker of body forms 0 and 1 draws with: a special
// font family by the text's font type first ("@" in front for vertical
// writing), else the overlay's font list, the handle's face names and the
// fixed fallbacks; sized by the walker's scales and turned by the text's
// direction under the pass's y axis.
#include <cstring>
#include <string>

#include "forms/overlay/paint/text_faces.h"
#include "forms/overlay/paint/text_fonts.h"

namespace backdrop::paint {
namespace {

// The screen a metafile's faces are looked up on.
inline constexpr int32_t kScreenDpi = 96;

// A missing array, a null entry and an empty name all come back as null, so callers have one case
// to test. Index 0 is the single-byte name and 1 the double-byte one.
const char* present(const char* const* names, int which) {
  if (names == nullptr || names[which] == nullptr || names[which][0] == '\0') return nullptr;
  return names[which];
}

bool vertical_name(const char* name) { return name != nullptr && name[0] == '@'; }

// Step through the special families; true when one of them was found.
bool find_special(const gdi::DeviceContext& dc, const OverlayTextElement& e, const char* const* names, int font_type,
                  gdi::LogFont& font) {
  bool double_class = e.fontClass == 2 || e.fontClass == 3;
  const char* base = present(names, double_class ? 1 : 0);
  bool vertical = vertical_name(base);
  // Double-byte classes try the "two hundreds" family first. A single-byte class does so only if
  // its configured name, leaving out a leading "@", is that family for type 2.
  bool two_first = double_class;
  if (!double_class) {
    const char* plain = base != nullptr && vertical ? base + 1 : base;
    two_first = plain != nullptr && std::strcmp(plain, faces::special_family(2, true)) == 0;
  }
  // A second attempt happens only for a type other than 1 with `two_first` set: type 3 in a
  // double-byte class asks for `special_family(3, true)`, then `special_family(3, false)`.
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool two_hundreds = two_first && attempt == 0;
    std::string name;
    if (font_type == 1 && base != nullptr) {
      // Type 1 takes the configured name as it stands, with any "@" already in it. For the other
      // types the "@" is carried over to the family name below.
      name = base;
    } else {
      const char* family = font_type == 1 ? (two_hundreds ? faces::gothic() : faces::mincho())
                                          : faces::special_family(font_type, two_hundreds);
      // A type without a family ends the search at once.
      if (family == nullptr) return false;
      name = std::string(vertical ? "@" : "") + family;
    }
    if (find_face(dc, name.c_str(), &font)) return true;
    if (!two_first || font_type == 1) return false;
  }
  return false;
}

// The lookups run from the most specific name to the most general, and the first face found wins.
// The list is asked only for font class 4, and `listed` is read only after the entry was found.
bool find_fallback(const gdi::DeviceContext& dc, const OverlayTextElement& e, const char* const* names,
                   const OverlayFontList* list, gdi::LogFont& font) {
  char listed[32];
  if (e.fontClass == 4 && font_list_entry(list, e.fontIndex1, listed) && find_face(dc, listed, &font)) return true;
  bool double_class = e.fontClass == 2 || e.fontClass == 3;
  const char* configured = present(names, double_class ? 1 : 0);
  if (configured != nullptr && find_face(dc, configured, &font)) return true;
  if (find_face(dc, double_class ? faces::gothic() : faces::mincho(), &font)) return true;
  // The result of this last lookup is not tested; the function answers true either way.
  find_face(dc, e.codeKind == 2 ? faces::courier_new() : faces::mincho(), &font);
  return true;
}

// The two scale bytes are whole and tenths: {1, 5} is 15, so a height of 240 with divisor 10 gives
// 360. Divisor 20 gives half of that, as used for the width. The largest product, 65535 * 2805,
// still fits in 32 bits.
int32_t scaled(uint16_t height, const uint8_t* scale, int32_t divisor) {
  return int32_t{height} * (scale[0] * 10 + scale[1]) / divisor;
}

}  // namespace

// On 0 the new font is selected in `dc` and the slot holds it with the object it replaced;
// `ReleaseSpecialFont` must undo this. On -1 no new font stays selected.
int32_t CreateSpecialFont(gdi::DeviceContext* dc, SpecialFontSlot* slot, const OverlayTextElement* element,
                          const char* const* face_names, const OverlayFontList* list,
                          const OverlayGdiContext* context, int special, int font_type) {
  if (dc == nullptr || slot == nullptr || element == nullptr || context == nullptr) return -1;
  const OverlayTextElement& e = *element;
  int32_t axis_sign = context->yDown == 1 ? 1 : -1;
  // Only the face lookup uses this small image. The font is still sized for and selected into `dc`
  // itself.
  gdi::DeviceContext* screen = dc->is_metafile() ? gdi::DeviceContext::create_image(1, 1, kScreenDpi, kScreenDpi) : nullptr;
  const gdi::DeviceContext& lookup = screen != nullptr ? *screen : *dc;
  gdi::LogFont font{};
  bool found = special != 0 && find_special(lookup, e, face_names, font_type, font);
  // Without its family a special type other than 1 fails, so the caller learns of it and no
  // substitute is drawn. Type 1 goes on to the fallbacks.
  if (!found && special != 0 && font_type != 1) {
    gdi::DeviceContext::destroy(screen);
    return -1;
  }
  if (!found) find_fallback(lookup, e, face_names, list, font);
  // `lookup` may refer to this image, so it must not be used from here on.
  gdi::DeviceContext::destroy(screen);

  // Text in directions 2 and 3 swaps the two scales. With height 240, width scale {2, 0} and
  // height scale {1, 0}, direction 0 gives a font 240 high and 240 wide, direction 2 one 480 high
  // and 120 wide.
  bool across = e.direction == 2 || e.direction == 3;
  font.height = scaled(e.charHeight, across ? e.widthScale : e.heightScale, 10);
  font.width = scaled(e.charHeight, across ? e.heightScale : e.widthScale, 20);
  if (e.codeKind == 2) {
    // GDI reads a negative height as the height of the characters, and a positive one as that of
    // the cell.
    font.height = -static_cast<int32_t>(rounded_height(*dc, static_cast<uint32_t>(font.height), e.direction));
    // Width 0 lets GDI choose the face's natural width.
    if (e.spacing == 0) font.width = 0;
  }
  // Both angles are set alike so that the letters turn together with their baseline.
  font.escapement = font.orientation = escapement_of(e.direction, axis_sign);
  font.underline = font.strike_out = 0;
  // The attribute bits for bold and italic count only for code kind 2. Other text is always
  // upright at weight 400, with fixed values over whatever the lookup filled in.
  if (e.codeKind == 2) {
    font.weight = (e.attributes & 0x2) != 0 ? 700 : 400;
    font.italic = (e.attributes & 0x4) != 0 ? 1 : 0;
  } else {
    font.weight = 400;
    font.italic = 0;
    font.char_set = 128;
    font.out_precision = 0;
    font.clip_precision = 16;
    font.quality = 0;
    font.pitch_and_family = 0;
  }
  slot->font = gdi::create_font(gdi::description_of(font));
  slot->previous = nullptr;
  if (slot->font == nullptr) return -1;
  slot->previous = dc->select(slot->font);
  // A font that could not be selected is deleted here, since the caller gets -1 and will not
  // release it.
  if (slot->previous == nullptr) {
    gdi::delete_object(slot->font);
    slot->font = nullptr;
    return -1;
  }
  return 0;
}

int32_t ReleaseSpecialFont(SpecialFontSlot* slot, gdi::DeviceContext* dc) {
  if (slot == nullptr || dc == nullptr) return -1;
  // The previous object must go back first, because GDI does not delete a font that is still
  // selected. A slot already released has a null `previous` and answers -1.
  if (slot->previous == nullptr || dc->select(slot->previous) == nullptr) return -1;
  slot->previous = nullptr;
  if (!gdi::delete_object(slot->font)) return -1;
  slot->font = nullptr;
  return 0;
}

}  // namespace backdrop::paint
