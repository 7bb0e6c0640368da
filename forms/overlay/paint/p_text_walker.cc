// The P form's text walker: one TEXT element decoded, laid out, its font
// selected (the special families first), and each two-byte YMK character
// converted and written: by the character-information library when it is
// bound (its variant choosing the special font), else by the form
// definitions' converters, with the two-byte substitute for a character
// that cannot be converted and the print-information bits telling the
// caller what happened.
#include <cstring>
#include <string>

#include "forms/overlay/overlay_text.h"
#include "forms/overlay/paint/element_walkers.h"
#include "forms/overlay/paint/lookups.h"
#include "forms/overlay/paint/p_text.h"
#include "forms/overlay/paint/text_fonts.h"
#include "forms/overlay/paint/text_runs.h"
#include "forms/overlay/paint/uniscribe.h"
#include "platform/gdi/text_metrics.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"

namespace backdrop::paint {
namespace {

constexpr uint8_t kPrtinfSubstituted = 0x01, kPrtinfConverterNotOpen = 0x02;
constexpr int32_t kCharInfoSubstitute = 0xFF02;
constexpr int32_t kYmkToSjisType = 6;  // the converters' pair of code sets

// Clamps to one byte, so an oversized scale saturates at 255 instead of wrapping.
uint8_t scale_byte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// A scale in percent as the font request's (whole, tenths).
void scale_pair(int32_t percent, uint8_t* pair) {
  // One half of the pair is filled and the other is zero: 80 percent gives (0, 8), 200 percent
  // gives (2, 0).
  pair[0] = scale_byte(percent >= 100 ? percent / 100 : 0);
  pair[1] = scale_byte(percent >= 100 ? 0 : percent / 10);
}

// Twice the font size times the scale, multiplied out before the division so the tenths survive:
// size 100 with (0, 8) gives 2 * 100 * 8 / 10 = 160.
int32_t offset_of(int32_t font_size, const uint8_t* pair) { return 2 * font_size * (10 * pair[0] + pair[1]) / 10; }

// The special font of the charinfolib variant.
int font_type_of(int32_t variant) { return variant == 1 ? 3 : variant == 2 ? 2 : variant == 3 ? 4 : 1; }

// The character to write: UTF-16, or Shift JIS bytes written through the
// ANSI code page.
struct Written {
  std::u16string units;
  // Set on a replacement character, which makes the walker write it as plain text and not try a
  // glyph variant.
  bool substitute = false;
};

std::u16string from_sjis(const uint8_t* bytes, uint32_t length) {
  auto wide = platform::os::ansi_to_utf16(std::string_view(reinterpret_cast<const char*>(bytes), length));
  return wide ? *wide : u"?";
}

// Converter settings for one element. `cm` and `wide` are copies that drop to simpler settings as
// characters fail; convert also stores a drop of `wide` in the state, so it reaches later
// elements, while its drop of `cm` to 2 ends with this element.
struct Conversion {
  OverlayDrawState& state;
  PTextWalk& walk;
  int cm;
  bool wide;
  uint8_t substitute[3];       // the two-byte substitute and a terminator
  char16_t wideSubstitute;
  bool useCharInfo;
  int32_t charInfoMode;

  Written substituted() const {
    Written w;
    w.units = wide ? std::u16string(1, wideSubstitute) : from_sjis(substitute, 2);
    w.substitute = true;
    return w;
  }

  // Through the form definitions' converters.
  Written convert(const uint8_t* ymk) {
    const char* single = " ";
    // Passed on as a C string, hence the third, zero byte of `substitute`.
    const char* dbl = reinterpret_cast<const char*>(substitute);
    // Ends after at most two retries, since each one removes its own condition: with wide output
    // and cm 3, the first failure turns wide off, the second sets cm to 2, and a third returns the
    // substitute.
    while (true) {
      uint8_t out[8] = {};
      uint32_t produced = 0;
      int32_t r = wide ? EbymkToUCS2(ymk, 2, out, sizeof out, &produced, 1, 2, single, dbl, static_cast<uint8_t>(cm),
                                     1, &walk.conversion)
                       : ebymktosjis(ymk, 2, out, sizeof out, &produced, 1, 2, single, dbl,
                                     static_cast<uint8_t>(cm), &walk.conversion);
      if (cm == 3 && walk.conversion.handles[kYmkToSjisType] == nullptr) state.prtinf |= kPrtinfConverterNotOpen;
      bool failed = r == -4 || r == -3 || (wide && r == 4);
      if (failed && wide) {
        state.prtinf |= kPrtinfWideOff;
        state.outcharcode = 0;
        wide = false;
        continue;
      }
      if (failed && cm != 2) {
        state.prtinf |= kPrtinfSubstituted;
        cm = 2;
        continue;
      }
      if (failed || r < 0 || produced < 2) return substituted();
      if (wide) {
        if (r == 1) return substituted();
        Written w;
        // UCS-2 arrives low byte first: 0x42, 0x30 makes U+3042.
        w.units = std::u16string(1, static_cast<char16_t>(out[0] | out[1] << 8));
        return w;
      }
      Written w;
      w.units = from_sjis(out, 2);
      return w;
    }
  }
};

// Writes one character at the layout's pen.
void write(gdi::DeviceContext* dc, int32_t x, int32_t y, const Written& w) {
  auto utf8 = platform::os::utf16_to_utf8(w.units);
  if (utf8 && !utf8->empty()) dc->text_out({x, y}, *utf8);
}

struct FontRequest {
  OverlayTextElement request{};
  SpecialFontSlot slot{};
  int fontType = 1;
  bool selected = false;
};

}  // namespace

// `charInfo` points into the library, so it must not be called once the walk is gone.
PTextWalk::~PTextWalk() {
  if (library != nullptr) platform::os::free_library(library);
  miconv_relase(&conversion);
}

void PTextWalk::bind(OverlayDrawState& state) {
  if (bound) return;
  // Marked before the attempt, so a failed load is not repeated for later elements.
  bound = true;
  if (state.ymkconvflg == 0) return;
  uint32_t error = 0;
  library = platform::os::load_installed_library("charinfolib", reinterpret_cast<const void*>(&walk_p_text), &error);
  if (library != nullptr) charInfo = platform::os::find_entry<CharInfoEntry>(library, "JFDspGetCharInfo");
  if (charInfo != nullptr) return;
  // A missing library and a missing entry end alike: character information is switched off in the
  // state, the converters take over with setting 2, and the caller sees the substituted bit.
  if (library != nullptr) platform::os::free_library(library);
  library = nullptr;
  state.prtinf |= kPrtinfSubstituted;
  state.ymkconvflg = 0;
  state.iconvflg = 2;
}

int32_t walk_p_text(const uint8_t** cursor, int32_t* remaining, OverlayDrawState* state, OverlayGdiContext* context,
                    PTextWalk& walk) {
  if (cursor == nullptr || remaining == nullptr || state == nullptr || context == nullptr) return kOverlayBadArgument;
  walk.bind(*state);
  // Done once per walk: a field that fordcharacter leaves alone keeps its value from the previous
  // TEXT element.
  if (!walk.elementReset) {
    reset_text_element(walk.element);
    walk.elementReset = true;
  }
  OverlayTextElement& e = walk.element;
  OverlayPackedPoint position{};
  OverlayTextContext decoded{&position, nullptr, walk.fontNames, state->fontList.entryLength, context->bodyForm, 0,
                             0, static_cast<uint16_t>(walk.codeType), nullptr, nullptr};
  if (int32_t r = fordcharacter(cursor, remaining, &e, kPassUnit, &decoded, state); r != 0) return r;
  const int32_t divisor = decoded.unitDivisor != 0 ? decoded.unitDivisor : 10;
  PTextLayout l = layout_p_text(e, position.x, position.y, context->bodyForm, context->optionFlags, divisor);
  e.charHeight = l.baseSize;
  e.heightScale[0] = scale_byte(l.magnification);
  e.heightScale[1] = 0;
  if (!l.drawn) return 0;
  gdi::DeviceContext* dc = context->dc;
  gdi::Color colour = colour_by_index(e.colourIndex, *context);
  dc->set_text_color(colour);
  FontRequest font;
  OverlayTextElement& request = font.request;
  request.fontClass = e.fontClass;
  request.direction = e.direction;
  request.charHeight = static_cast<uint16_t>(2 * l.fontSize);
  scale_pair(l.heightScale, request.heightScale);
  scale_pair(l.widthScale, request.widthScale);
  request.codeKind = e.codeKind;
  request.fontIndex1 = e.fontIndex1;
  request.attributes = e.attributes;
  const int special = state->ymkconvflg != 0 ? 1 : 0;
  if (CreateSpecialFont(dc, &font.slot, &request, nullptr, &state->fontList, context, special, 1) != 0) return -1;
  const int32_t o1 = offset_of(l.fontSize, request.heightScale), o2 = offset_of(l.fontSize, request.widthScale);
  // Must come before `conv` is built, because that copies outcharcode into its `wide`.
  if (state->outcharcode == 1 && context->platform == 2) {
    state->outcharcode = 0;
    state->prtinf |= kPrtinfWideOff;
  }
  gdi::TextMetrics metrics;
  if (!gdi::text_metrics(*dc, metrics)) {
    // The font is already selected here, so it has to be released before leaving.
    ReleaseSpecialFont(&font.slot, dc);
    return -1;
  }
  Conversion conv{*state, walk, state->iconvflg == 4 ? 3 : state->iconvflg, state->outcharcode == 1, {0x81, 0x40, 0},
                  u'\u3000', false, 2};
  // The context's substitute replaces the default 0x81 0x40, the Shift JIS wide space, when its
  // first byte starts a two-byte character.
  if (foclen_sjis(context->substituteDouble[0]) == 2) {
    conv.substitute[0] = context->substituteDouble[0];
    conv.substitute[1] = context->substituteDouble[1];
  }
  if (conv.wide) {
    auto units = platform::os::ansi_to_utf16(std::string_view(reinterpret_cast<const char*>(conv.substitute), 2));
    if (units && units->size() == 1) conv.wideSubstitute = (*units)[0];
  }
  if (state->ymkconvflg != 0) {
    conv.useCharInfo = walk.charInfo != nullptr;
    conv.charInfoMode = walk.charInfoMode == 1 ? 1 : walk.charInfoMode == 2 ? 0 : 2;
    if (walk.charInfo == nullptr) conv.cm = 2;
  }
  // Stays 0 while the library is in use, which sends its characters through text_out; the
  // library's own variant in the loop is a separate variable that picks the font.
  const int32_t variant = conv.useCharInfo ? 0 : glyph_variant_in_use(*context);
  uint32_t previous_align = dc->set_text_align(gdi::kTextAlignTop | gdi::kTextAlignLeft);
  int32_t x = l.x, y = l.y;
  switch (e.direction) {
    case 0: y -= o1; break;
    case 1: y += o1; break;
    case 2: x -= o2; break;
    case 3: x += o2; break;
  }
  // x and y are kept with y downward; negating y suits a mapping whose y grows upward.
  const int32_t y_sign = context->yDown == 1 ? 1 : -1;
  const uint32_t bytes = e.charCount < e.byteLength ? e.charCount : e.byteLength;
  int32_t result = 0;
  // Two bytes a step; an odd last byte is ignored, so 5 bytes give two characters and 0 or 1 give
  // none.
  for (uint32_t i = 0; i + 1 < bytes; i += 2) {
    const uint8_t* ymk = decoded.textStart + i;
    Written w;
    bool converted = false;
    if (conv.useCharInfo) {
      uint8_t display[2] = {0, 0};
      int32_t variant = 0;
      int32_t r = walk.charInfo(static_cast<uint32_t>(ymk[0] << 8 | ymk[1]), conv.charInfoMode, display, &variant);
      if (r == kCharInfoSubstitute) {
        w = conv.substituted();
        variant = 0;
        converted = true;
      } else if (r != 0) {
        // Any other failure gives the library up, for later elements too, through the state.
        // `converted` stays false, so this same character goes on to conv.convert.
        state->ymkconvflg = 0;
        state->iconvflg = 2;
        conv.useCharInfo = false;
        conv.cm = 2;
        state->prtinf |= kPrtinfSubstituted | (conv.wide ? kPrtinfWideOff : 0);
      } else {
        w.units = from_sjis(display, 2);
        // The library delivers Shift JIS, so wide output is turned off here and in the state.
        if (conv.wide) {
          state->prtinf |= kPrtinfWideOff;
          state->outcharcode = 0;
          conv.wide = false;
        }
        converted = true;
      }
      // The slot holds one font, so the old one is released before the new one is made, and that
      // happens when the type changes rather than per character.
      if (converted && font_type_of(variant) != font.fontType) {
        font.fontType = font_type_of(variant);
        if (ReleaseSpecialFont(&font.slot, dc) != 0 ||
            CreateSpecialFont(dc, &font.slot, &request, nullptr, &state->fontList, context, special, font.fontType) !=
                0) {
          result = -1;
          // Leaves the loop instead of returning, so the text alignment is still restored.
          break;
        }
      }
    }
    if (!converted) w = conv.convert(ymk);
    // text_out is the fallback whenever no variant applies or DrawGlyphVariant returns 0.
    if (variant == 0 || w.substitute || w.units.empty() ||
        DrawGlyphVariant(context->uniscribe, dc, x, y * y_sign, 0, w.units.data(), variant) == 0) {
      write(dc, x, y * y_sign, w);
    }
    // The extra step ax, ay is added after every second character: with ux 10 and ax 1 the pen
    // moves 10, 11, 10, 11.
    bool second = ((i / 2) & 1) != 0;
    x += l.ux + (second ? l.ax : 0);
    y += l.uy + (second ? l.ay : 0);
  }
  dc->set_text_align(previous_align);
  if (font.slot.font != nullptr && ReleaseSpecialFont(&font.slot, dc) != 0) return -1;
  return result;
}

}  // namespace backdrop::paint
