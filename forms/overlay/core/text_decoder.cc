// The overlay text decoder: the text attribute elements, the TEXT and box
// text elements, and the character count by code kind. Every element is
// read only as far as its length reaches and a text that runs past its
// element is refused, so no renderer is handed bytes beyond it.
#include <cstring>

#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/core/decoder_loop.h"

using namespace backdrop;

namespace {

// Walks overlay elements from the caller's cursor until one text element has been taken. Attribute
// elements on the way write straight into the caller's element record, while position, extent and
// text pointer gather in a TextCall and reach the context only on success. A refused element ends
// the walk with the cursor still on it, though attributes applied before it stay in the record.
// The text is not copied: the context receives a pointer into the element bytes, so that buffer
// must outlive its use.
constexpr uint16_t kTextFontIndex = 0x5140;
constexpr uint16_t kExpansionFactor = 0x5180;
constexpr uint16_t kCharacterSpacing = 0x51A0;
constexpr uint16_t kTextColour = 0x51C0;
constexpr uint16_t kCharacterHeight = 0x51E0;
constexpr uint16_t kCharacterOrientation = 0x5200;
constexpr uint16_t kTextPath = 0x5220;
// These values hold the class in the top four bits and the id in the next seven, with the low five
// clear: 5 x 4096 + 19 x 32 = 0x5260.
constexpr uint16_t kTextAlignment = 0x5260;   // class 5, id 19
constexpr uint16_t kTextExtent = 0x5280;      // class 5, id 20
constexpr uint16_t kTextAttributes = 0x5480;  // class 5, id 36
constexpr uint16_t kFontSelection = 0x54A0;   // class 5, id 37
constexpr uint16_t kBoxLayout = 0x5500;       // class 5, id 40

// The low five bits are 31 here, and two more bytes then stand before the parameters; any other
// first word is taken as the short form.
constexpr uint16_t kTextLongForm = 0x409F;
constexpr uint16_t kBoxTextLongForm = 0x429F;

// tan 45, tan 60 and tan 75 degrees in 1/65536.
constexpr int64_t kTan45 = 65536, kTan60 = 113512, kTan75 = 244584;

// The EBCDIC names of the gothic font families overlays may name.
constexpr uint8_t kGothicNames[][8] = {
    {0xE8, 0xD1, 0xC1, 0xC1, 0xC1, 0xC1, 0xC4, 0xC1},  // YJAAAADA
    {0xE8, 0xD1, 0xC1, 0xC1, 0xC1, 0xC1, 0xD3, 0xC1},  // YJAAAALA
};

// Working state of one fordcharacter call. The pointers are borrowed, and state may be null, so
// every use of it here has to allow for that.
struct TextCall {
  OverlayTextElement* element;
  OverlayTextContext* context;
  OverlayDrawState* state;
  uint16_t resolution;
  OverlayPackedPoint position{};
  OverlayPackedPoint extent_start{}, extent_end{};
  const uint8_t* text = nullptr;
};

// Accepted escapes are stepped over without effect; any other identifier refuses the whole call.
bool accepted_escape(uint16_t identifier) {
  switch (identifier) {
    case 9: case 19: case 29: case 72: case 73: case 74: return true;
  }
  return false;
}

// Entry `index` (1-based) of the font list names a gothic family.
bool gothic_entry(const TextCall& c, uint16_t index) {
  const OverlayTextContext* x = c.context;
  // Names shorter than 8 bytes are turned away because the comparison below reads 8.
  if (x->fontNames == nullptr || c.state == nullptr || x->fontNameLength < 8) return false;
  if (index == 0 || index > c.state->fontList.count) return false;
  const char* entry = x->fontNames + static_cast<size_t>(index - 1) * x->fontNameLength;
  for (const uint8_t* name : kGothicNames) {
    if (std::memcmp(entry, name, 8) == 0) return true;
  }
  return false;
}

// The tangent of the slant, ((n x 65536 x 10) / d + 5) / 10, and the angle
// it falls in.
uint16_t slant_angle(int64_t numerator, int64_t denominator) {
  if (denominator == 0) return 90;
  // Worked in tenths so that adding 5 rounds: 1732 over 1000 gives 113508, within tan 60, so 60.
  // Zero, negative and steeper than tan 75 all end as 90.
  int64_t r = (numerator * 65536 * 10 / denominator + 5) / 10;
  if (r >= 1 && r <= kTan45) return 45;
  if (r > kTan45 && r <= kTan60) return 60;
  if (r > kTan60 && r <= kTan75) return 75;
  return 90;
}

void apply_orientation(OverlayTextElement* t, const uint8_t* b) {
  int64_t ux = be16s(b + 2), uy = be16s(b + 4), bx = be16s(b + 6), by = be16s(b + 8);
  struct Exact {
    int ux, uy, bx, by;
    uint8_t direction;
  } static constexpr kExact[] = {{0, 1, 1, 0, 0}, {-1, 0, 0, 1, 2}, {0, -1, -1, 0, 1}, {1, 0, 0, -1, 3}};
  // Unit vectors are matched whole, since the branches below only know base vectors of length
  // 1000. A combination that fits neither leaves direction and slant as earlier elements set them.
  for (const Exact& e : kExact) {
    if (ux == e.ux && uy == e.uy && bx == e.bx && by == e.by) {
      t->direction = e.direction;
      t->slantAngle = 90;
      return;
    }
  }
  if (by == 0 && (bx == 1000 || bx == -1000)) {
    t->direction = bx > 0 ? 0 : 1;
    // Upright text has ux 0, which slant_angle answers with 90; an up vector of (1000, 1000) gives
    // 45.
    t->slantAngle = slant_angle(uy, ux);
  } else if (bx == 0 && by == 1000) {
    t->direction = 2;
    t->slantAngle = slant_angle(-ux, uy);
  } else if (bx == 0 && by == -1000) {
    t->direction = 3;
    t->slantAngle = slant_angle(ux, -uy);
  }
}

void apply_box_layout(OverlayTextElement* t, const uint8_t* b) {
  t->verticalBox = be16(b + 2) != 0 ? 1 : 0;
  t->boxFlags = be16(b + 4) & 0x3;
  t->marginTop = be16(b + 6);
  t->marginBottom = be16(b + 8);
  t->marginRight = be16(b + 10);
  t->marginLeft = be16(b + 12);
  t->linePitch = be16(b + 14);
  int16_t placement = be16s(b + 16);
  t->linePlacement = placement == 0 || placement == 1 ? placement : 2;
}

// The bytes each attribute element must hold; 0 for elements not text attributes.
int32_t attribute_layout(uint16_t class_id) {
  // Sizes count the two header bytes and reach the last byte the matching case reads: the box
  // layout ends with a word at byte 16, hence 18. Change both together.
  switch (class_id) {
    case kTextColour: return 3;
    case kTextFontIndex: case kCharacterHeight: case kTextPath: case kTextAttributes: return 4;
    case kExpansionFactor: case kCharacterSpacing: case kTextAlignment: return 6;
    case kFontSelection: return 8;
    case kCharacterOrientation: return 10;
    case kTextExtent: return 12;
    case kBoxLayout: return 18;
  }
  return 0;
}

int32_t apply_attribute(TextCall& c, const DecodedElement& e) {
  // Checked before any byte is read. Unknown elements have layout 0 and are refused; longer ones
  // pass and their extra bytes are ignored.
  int32_t layout = attribute_layout(e.classId);
  if (layout == 0 || e.length < layout) return kOverlayPastData;
  OverlayTextElement* t = c.element;
  const uint8_t* b = e.bytes;
  switch (e.classId) {
    case kTextFontIndex: {
      uint16_t v = be16(b + 2);
      t->fontIndex1 = t->fontIndex2 = v;
      t->fontClass = c.context->codeMode == 2 ? 4 : gothic_entry(c, v) ? 2 : 0;
      break;
    }
    case kExpansionFactor: {
      int32_t whole = be16s(b + 2);
      uint32_t fraction = be16(b + 4);
      // Percent, with the fraction rounded up: 1 and 32768 give 150, and a fraction of 1 still
      // adds 1.
      t->expansion = static_cast<uint16_t>(whole * 100 + static_cast<int32_t>((fraction * 100 + 65535) / 65536));
      break;
    }
    case kCharacterSpacing:
      // A signed 16.16 value turned into hundredths, so 0x00008000 gives 50. The product is taken
      // in 64 bits because a large value times 100 overflows 32.
      t->spacing = static_cast<int16_t>(int64_t{static_cast<int32_t>(be32(b + 2))} * 100 / 65536);
      break;
    case kTextColour: t->colourIndex = foprintcolor(b[2], c.state); break;
    case kCharacterHeight: t->heightValue = be16(b + 2); break;
    case kCharacterOrientation: apply_orientation(t, b); break;
    case kTextPath: t->textPath = b[3]; break;
    case kTextAlignment:
      t->alignMode = b[4];
      t->extentAxis = b[5];
      break;
    case kTextExtent:
      foprintchgpos(&c.extent_start, b + 4, c.resolution, c.state);
      foprintchgpos(&c.extent_end, b + 8, c.resolution, c.state);
      break;
    case kTextAttributes: t->attributes = be16(b + 2); break;
    // Sets just one of the two indexes, unlike the font index element above, which sets both.
    case kFontSelection:
      (b[2] == 1 ? t->fontIndex2 : t->fontIndex1) = be16(b + 6);
      t->fontClass = 4;
      break;
    case kBoxLayout: apply_box_layout(t, b); break;
  }
  return kOverlayOk;
}

// charCount, codeKind and charSets of single-byte or Shift JIS text.
void count_plain(OverlayTextElement* t, const uint8_t* text, uint16_t n, uint16_t text_code) {
  // For a text code other than 2 or 3 the count stays 0, and codeKind and charSets keep their
  // earlier values.
  t->charCount = 0;
  if (text_code == 2) {
    t->codeKind = 2;
    t->charCount = n;
    t->charSets = 1;
  } else if (text_code == 3) {
    t->codeKind = 4;
    t->charSets = 4;
    // Bytes 41 82 A0 count as two characters and give charSets 4 + 1 + 2 = 7. The 32-bit index can
    // step beyond n on a cut-off last character without wrapping.
    for (uint32_t i = 0; i < n; i += static_cast<uint32_t>(foclen_sjis(text[i]))) {
      ++t->charCount;
      t->charSets |= text[i] < 0x80 ? 1 : 2;
    }
  }
}

// The EBCDIC shift form: leading shift bytes passed over, then the run of
// two-byte characters up to the next shift byte.
void count_shift_form(TextCall& c, const uint8_t* text, uint16_t n) {
  // For 28, four text bytes, 29, the prefix ends at index 1 and the run at 5, so charCount is 4:
  // the run's length in bytes, unlike count_plain, which counts characters.
  OverlayTextElement* t = c.element;
  t->codeKind = 1;
  uint32_t i = 0;
  while (i < n) {
    if (text[i] == 0x28) {
      ++i;
    } else if (text[i] == 0x29) {
      ++i;
      break;
    } else if (text[i] == 0x30 && i + 1 < n) {
      if (text[i + 1] == 0xF7) t->fontClass = 2;
      i += 2;
    } else {
      break;
    }
  }
  uint32_t start = i;
  while (i < n && text[i] != 0x29 && text[i] != 0x30) i += 2;
  // Steps of two overshoot by one when the run has an odd byte at the end.
  if (i > n) i = n;
  t->charCount = static_cast<uint16_t>(i - start);
  t->charSets = 2;
  c.text = text + start;
}

// The parameters of a TEXT or box text element: from byte 4 of the long
// form, from byte 2 of the short one.
const uint8_t* parameters(const DecodedElement& e, uint16_t long_form) {
  return e.bytes + (be16(e.bytes) == long_form ? 4 : 2);
}
// Text elements need this twice: first for the fixed parameters, as the byte count lies in them,
// then for the text that count announces.
bool holds(const DecodedElement& e, const uint8_t* from, int32_t size) {
  return from + size <= e.bytes + e.length;
}

// Undoes the scaling of device_coordinate without its added 1: an origin of 240 at resolution 240
// is 1440. The resolution must not be 0.
int16_t origin_in_units(const TextCall& c, int axis) {
  if (c.state == nullptr) return 0;
  return static_cast<int16_t>(int32_t{c.state->originPoint[axis]} * 1440 / c.resolution);
}

Step take_text(TextCall& c, const DecodedElement& e) {
  const uint8_t* p = parameters(e, kTextLongForm);
  if (!holds(e, p, 8)) return Step::kRefused;
  uint16_t n = be16(p + 6);
  if (!holds(e, p + 8, n)) return Step::kRefused;
  OverlayTextElement* t = c.element;
  // Has to come before count_shift_form, which may set fontClass to 2 again from a shift sequence
  // in the text.
  if (c.context->codeMode == 0) t->fontClass = 0;
  c.position.x = static_cast<int16_t>(int32_t{be16(p)} + 1 + origin_in_units(c, 0));
  c.position.y = static_cast<int16_t>(1 - int32_t{be16s(p + 2)} + origin_in_units(c, 1));
  t->byteLength = n;
  // Provisional: count_shift_form moves it past the leading shift bytes, so this must be set
  // first.
  c.text = p + 8;
  if (c.context->codeMode <= 1) count_shift_form(c, p + 8, n);
  else count_plain(t, p + 8, n, c.context->textCode);
  t->boxText = 0;
  return Step::kDone;
}

Step take_box_text(TextCall& c, const DecodedElement& e) {
  const uint8_t* p = parameters(e, kBoxTextLongForm);
  if (!holds(e, p, 18)) return Step::kRefused;
  uint16_t n = be16(p + 14);
  if (!holds(e, p + 18, n)) return Step::kRefused;
  OverlayTextElement* t = c.element;
  t->boxText = 1;
  // The null state keeps the origin out of this conversion, because the two lines below add it.
  foprintchgpos(&c.position, p, c.resolution, nullptr);
  c.position.x = static_cast<int16_t>(c.position.x + origin_in_units(c, 0));
  c.position.y = static_cast<int16_t>(c.position.y + origin_in_units(c, 1));
  t->boxHeight = static_cast<uint16_t>(uint32_t{be16(p + 4)} * 1440 / c.resolution);
  t->boxWidth = static_cast<uint16_t>(uint32_t{be16(p + 6)} * 1440 / c.resolution);
  t->byteLength = n;
  c.text = p + 18;
  // Box text is counted by textCode whatever the codeMode; shift bytes get no special treatment.
  count_plain(t, p + 18, n, c.context->textCode);
  return Step::kDone;
}

// Runs only after a text element was taken, so a failed call leaves the context as it was. The
// position pointer was checked on entry; the extent pointers are optional. halfDivisor rounds up:
// 5 gives 3.
void store_outputs(const TextCall& c) {
  OverlayTextContext* x = c.context;
  *x->position = c.position;
  x->textStart = c.text;
  x->unitDivisor = width_divisor(c.resolution);
  x->halfDivisor = static_cast<uint8_t>((x->unitDivisor + 1) / 2);
  if (x->extentStart != nullptr) *x->extentStart = c.extent_start;
  if (x->extentEnd != nullptr) *x->extentEnd = c.extent_end;
}

}  // namespace

BACKDROP_API int32_t foclen_sjis(uint8_t lead) {
  // Half-width kana, 0xA1 to 0xDF, fall between the two ranges and take one byte. The result is
  // never 0, which count_plain needs in order to finish.
  return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
}

BACKDROP_API int32_t fordcharacter(const uint8_t** cursor, int32_t* remaining, OverlayTextElement* element,
                                   uint16_t resolution, OverlayTextContext* context, OverlayDrawState* state) {
  if (cursor == nullptr || *cursor == nullptr || remaining == nullptr || element == nullptr ||
      context == nullptr || context->position == nullptr || width_divisor(resolution) == 0) {
    return kOverlayBadArgument;
  }
  DecoderCall call{cursor, remaining, nullptr, resolution, state};
  TextCall c{element, context, state, resolution};
  // The extent carries over from the previous text element of the walk.
  if (context->extentStart != nullptr) c.extent_start = *context->extentStart;
  if (context->extentEnd != nullptr) c.extent_end = *context->extentEnd;
  while (true) {
    DecodedElement e{};
    int32_t result = read_element(call, e);
    // Nothing is advanced here, so the loop relies on read_element having moved the cursor past
    // the marker.
    if (result == kOverlaySegmentMarker) continue;
    if (result != 0) return result;
    Step step = Step::kConsumed;
    if (e.classId == kElementText) step = take_text(c, e);
    else if (e.classId == kElementBoxText) step = take_box_text(c, e);
    else if (e.classId == kElementEscape) step = accepted_escape(e.escape) ? Step::kConsumed : Step::kRefused;
    else if (apply_attribute(c, e) != 0) step = Step::kRefused;
    // Returns before the cursor moves, so the caller finds it at the refused element; a text
    // element that was taken is stepped over first.
    if (step == Step::kRefused) return kOverlayPastData;
    *cursor += e.length;
    *remaining -= e.length;
    if (step == Step::kDone) {
      store_outputs(c);
      return kOverlayOk;
    }
  }
}
