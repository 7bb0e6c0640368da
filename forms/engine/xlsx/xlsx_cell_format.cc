// The cell format of an XLSX write (288 bytes): the cell kind and number
// format from the field item, the alignment, the item's name, the font
// face, emphasis, size, decoration and colour of the field's class.
#include <cstring>

#include "forms/engine/conversion/record_conversion.h"
#include "forms/engine/session/session_accessors.h"
#include "forms/engine/xlsx/xlsx_device.h"

namespace formengine {
namespace {

// "ＭＳ ゴシック" and "ＭＳ 明朝" in UTF-16 big-endian.
constexpr uint8_t kGothic[] = {0xFF, 0x2D, 0xFF, 0x33, 0x00, 0x20, 0x30, 0xB4, 0x30, 0xB7, 0x30, 0xC3, 0x30, 0xAF};
constexpr uint8_t kMincho[] = {0xFF, 0x2D, 0xFF, 0x33, 0x00, 0x20, 0x66, 0x0E, 0x67, 0x1D};

// No bytes are copied: the result points at the caller's text, which has to outlive every use of
// the string. The length counts bytes, not characters, so the seven characters of kGothic give 14.
XlsxString string_of(const void* text, uint32_t length) {
  return XlsxString{2, static_cast<int32_t>(length), static_cast<const uint8_t*>(text)};
}

// Kind 0 cells get no number format. Classes 3 and 7 are kind 0 outright, classes 2 and 4 unless
// their subkind is 1; whatever is left is kind 2 or 1 by option bit 0. Class 2 with subkind 1 and
// option 0 gives 1.
int32_t cell_kind(const XlsxFieldItem& item) {
  if (item.item_class == 3 || item.item_class == 7) return 0;
  if ((item.item_class == 2 || item.item_class == 4) && item.subkind != 1) return 0;
  return (item.option & 0x01) != 0 ? 2 : 1;
}

// The numbering differs from the item's subkind: 1, 2, 3 become 3, 1, 2. The tests in
// number_format are on the result, so its "kind == 1" means subkind 2.
int32_t number_kind(uint8_t subkind) {
  switch (subkind) {
    case 1: return 3;
    case 2: return 1;
    case 3: return 2;
    default: return 0;
  }
}

void number_format(const Ditbl* ditbl, const XlsxTextField& field, XlsxCellFormat& format) {
  const XlsxFieldItem& item = field.item;
  const int32_t kind = number_kind(item.subkind);
  const uint16_t flags = item.edit_flags, options = item.edit_options;
  format.number_kind = kind;
  format.plus_sign = (flags & 0x4000) != 0 ? 1 : 0;
  // Option 0x40 counts only together with flag 0x2000, the flag that also brings in the second
  // edit string below.
  format.second_edit = (flags & 0x2000) == 0 ? 0 : (options & 0x40) != 0 ? 2 : 1;
  // The first matching flag wins, in the order 0x40, 0x08, 0x20, 0x200. Flags 0x1028 carry both
  // 0x08 and 0x20 and give 5; 0x1000 alone gives 1, and without it the sign kind keeps its reset
  // value.
  if ((flags & 0x1000) != 0)
    format.sign_kind =
        (flags & 0x40) != 0 ? 4 : (flags & 0x08) != 0 ? 5 : (flags & 0x20) != 0 ? 3 : (flags & 0x200) != 0 ? 2 : 1;
  const bool own_colour = (item.colour_word & 0x8000) != 0;
  format.own_colour = own_colour ? 1 : 0;
  format.colour_kind = own_colour ? 3 : 0;
  // The low 15 bits are the table index, so 0x8005 looks up colour 5. The lookup runs without bit
  // 15 too; own_colour and colour_kind are then 0.
  xlsx_colour(ditbl, item.colour_word & 0x7FFF, format.colour);
  // Flag 0x8000 asks for separators, but 0x400 or any bit of 0x87 overrules it: 0x8000 gives 1,
  // 0x8001 gives 0.
  format.separators = (flags & 0x400) != 0 || (flags & 0x87) != 0 ? 0 : (flags & 0x8000) != 0 ? 1 : 0;
  // Number kind 1 is never zero-suppressed. For the others flag 0x100 is enough, while flag 0x10
  // works only when both option bits of 0x30 are clear.
  format.zero_suppress = kind == 1 ? 0 : (flags & 0x100) != 0 || ((flags & 0x10) != 0 && (options & 0x30) == 0) ? 1 : 0;
  format.currency = (flags & 0x800) != 0 ? 1 : 0;
  format.edit_option8 = (options & 0x08) != 0 ? 1 : 0;
  // The first edit string goes with number kinds 1 and 2, which are subkinds 2 and 3.
  if (kind == 1 || kind == 2) format.edit1 = string_of(field.edit_strings[0], field.edit_lengths[0]);
  if ((flags & 0x2000) != 0) format.edit2 = string_of(field.edit_strings[1], field.edit_lengths[1]);
  if ((flags & 0x1000) != 0) format.item_edit = string_of(item.edit, item.edit_length);
  format.edit_flag10 = (flags & 0x10) != 0 ? 1 : 0;
  format.edit_option30 = (options & 0x30) != 0 ? 1 : 0;
  format.space_pad = kind == 3 && item.pad == ' ' ? 1 : 0;
  format.format_word = item.format_word;
  format.trailing_option = item.trailing_option;
}

// The flags are tested by rank, so with several set the earlier test decides: 0x06 on an unturned
// page gives 2, not the 0x02 result. On a quarter-turned page the answer is 1 whatever the flags,
// because vertical() then carries them.
int32_t horizontal(uint8_t rotation, uint8_t a, uint8_t mode) {
  if (rotation == 1 || rotation == 3 || (a & 0x20) != 0) return 1;
  if ((a & 0x18) != 0) return 7;
  if ((a & 0x04) != 0) return 2;
  if ((a & 0x02) != 0) return mode == 1 ? 3 : 1;
  if ((a & 0x01) != 0) return 3;
  return 1;
}

// The counterpart of horizontal() for quarter turns; unturned and half-turned pages give 1.
// Rotations 1 and 3 run in opposite directions, so results 1 and 2 trade places between them: flag
// 0x01 gives 1 for rotation 1 and 2 for rotation 3. Results 0 and 4 are the same for both.
int32_t vertical(uint8_t rotation, uint8_t a, uint8_t mode) {
  if (rotation != 1 && rotation != 3) return 1;
  const bool one = rotation == 1;
  if ((a & 0x20) != 0) return one ? 2 : 1;
  if ((a & 0x18) != 0) return 4;
  if ((a & 0x04) != 0) return 0;
  if ((a & 0x02) != 0) return (mode == 1) == one ? 1 : 2;
  if ((a & 0x01) != 0) return one ? 1 : 2;
  return one ? 2 : 1;
}

// Text of code set `code` in UTF-16 big-endian: the bytes written, of
// which the first `room` count; 0 when it cannot be converted. `out` has
// room for the whole conversion and its terminator.
uint32_t utf16_big(const Ditbl* ditbl, uint8_t code, const uint8_t* text, uint32_t length, uint8_t* out,
                   uint32_t room) {
  ZqCodConvRequest request{};
  request.source_code = code;
  request.target_code = printplatform::kCodeUcs2Big;
  request.source = text;
  request.source_length = length;
  request.target = out;
  if (ExZqCodStrConv(ditbl->module, &request) != 0) return 0;
  // The conversion may produce more than the caller can use, so the count is capped at room.
  return request.produced < room ? request.produced : room;
}

// A face name of the session's code in UTF-16 big-endian after `used`
// bytes of the font-name buffer: the bytes added.
uint32_t converted_face(const Ditbl* ditbl, const char* face, uint8_t* buffer, uint32_t used) {
  const uint8_t code = ditbl->session->code_type;
  // The name is converted into a roomy local buffer first, because only part of the font-name
  // buffer may be left for it.
  uint8_t converted[4 * kCharFontName + 8] = {};
  const uint8_t source = code == 2 ? printplatform::kCodeEuc : code == 16 ? printplatform::kCodeUtf8 : 0;
  uint32_t produced = utf16_big(ditbl, source, reinterpret_cast<const uint8_t*>(face),
                                static_cast<uint32_t>(strnlen(face, kCharFontName)), converted, sizeof converted);
  // What does not fit behind the bytes already used is cut. With the two-byte vertical prefix in
  // place, 126 of the 128 bytes remain.
  if (produced > kXlsxFontNameSize - used) produced = kXlsxFontNameSize - used;
  std::memcpy(buffer + used, converted, produced);
  return produced;
}

// Fills the device's font-name buffer and returns the bytes used. The OCR font comes first and
// takes no vertical prefix; then the session's kanji face, its ank face, and last the fixed Gothic
// or Mincho. Vertical Gothic takes 2 + 14 = 16 bytes.
uint32_t face_name(const Ditbl* ditbl, XlsxDevtbl* device, const XlsxTextField& field, const XlsxTextClass& cls) {
  uint8_t* buffer = device->font_name;
  std::memset(buffer, 0, kXlsxFontNameSize);
  if (field.ocr == 1) {
    std::memcpy(buffer, kGothic, sizeof kGothic);
    return sizeof kGothic;
  }
  uint32_t length = 0;
  if (cls.vertical == 1) {
    // Puts "@" before the name, the Windows convention for the vertical form of a font. The high
    // byte is already 0 from the memset.
    buffer[1] = 0x40;
    length = 2;
  }
  const DeviceWork& work = ditbl->session->work;
  const char* face = work.kanji_face[0] != '\0' ? work.kanji_face : work.ank_face[0] != '\0' ? work.ank_face : nullptr;
  if (face != nullptr) return length + converted_face(ditbl, face, buffer, length);
  const uint8_t* fixed = field.gothic == 1 ? kGothic : kMincho;
  const uint32_t size = field.gothic == 1 ? sizeof kGothic : sizeof kMincho;
  std::memcpy(buffer + length, fixed, size);
  return length + size;
}

}  // namespace

// Writes four bytes in every case. Without a colour table, or with an index of 176 or more, they
// stay zero, which is black. Entries are four bytes apart, so index 5 is read from offset 20; only
// three bytes are copied and the fourth remains 0.
void xlsx_colour(const Ditbl* ditbl, uint32_t index, uint8_t* rgb0) {
  std::memset(rgb0, 0, 4);
  if (ditbl->session->colour_table == nullptr || index >= 176) return;
  std::memcpy(rgb0, ditbl->session->colour_table + 4 * index, 3);
}

// The format lives in the device between writes. Without bit 1 of the format flags the one built
// by an earlier write is used again, and only the flags are brought up to date.
void zqxlsx_CellFormat(Ditbl* ditbl, XlsxDevtbl* device, const XlsxTextField& field) {
  XlsxCellFormat& format = device->cell_format;
  if ((field.format_flags & 0x02) != 0) {
    // The reset matters because many fields below are set only under a condition and would
    // otherwise keep the previous cell's values.
    format = XlsxCellFormat{};
    const XlsxFieldItem& item = field.item;
    format.cell_kind = cell_kind(item);
    const bool turned = field.rotation == 1 || field.rotation == 3;
    // The division is done in integers before the conversion, so 1234 becomes 246.0, not 246.8.
    const double third = static_cast<double>(field.frame[2] / 5), inner = static_cast<double>(field.inner_width / 5);
    format.frame[0] = static_cast<double>(field.frame[0] / 5);
    format.frame[1] = static_cast<double>(field.frame[1] / 5);
    // On a quarter-turned page the two extents change places, since the run then goes along the
    // other axis.
    format.frame[2] = turned ? inner : third;
    format.frame[3] = turned ? third : inner;
    if (format.cell_kind == 1 || format.cell_kind == 2) number_format(ditbl, field, format);
    format.halign = horizontal(field.rotation, field.align_flags, field.align_mode);
    format.valign = vertical(field.rotation, field.align_flags, field.align_mode);
    format.align20 = (field.align_flags & 0x20) != 0 ? 1 : 0;
    format.align02 = (field.align_flags & 0x02) != 0 ? 1 : 0;
    format.rotation = field.rotation == 1 ? 90 : field.rotation == 3 ? -90 : 0;
    format.name = string_of(item.name, item.name_length);
    const XlsxTextClass& cls = field.class_word == 2 ? field.half : field.full;
    // The face string points into the device's own buffer, which the next rebuild overwrites.
    format.face = string_of(device->font_name, face_name(ditbl, device, field, cls));
    format.bold = (cls.emphasis & 0x02) != 0 ? 1 : 0;
    format.italic = (cls.emphasis & 0x01) != 0 ? 1 : 0;
    format.size = static_cast<int32_t>(cls.size);
    format.underline = (field.decoration & 0x03) != 0 ? 1 : 0;
    format.strike = (field.decoration & 0x0C) != 0 ? 1 : 0;
    format.text_colour_kind = 3;
    xlsx_colour(ditbl, field.colour, format.text_colour);
    device->rotation = field.rotation;
    device->align_flags = field.align_flags;
  }
  format.flags = field.format_flags;
  device->format_flags = field.format_flags;
}

// Gathers the run into the device's text buffer. On false, length is left unset and the buffer may
// hold part of the run, so the caller must not use either.
bool zqxlsx_Text(const Ditbl* ditbl, const CharCtlTbl* table, XlsxDevtbl* device, uint32_t* length) {
  const SessionCodes& codes = ditbl->session->codes;
  const bool ucs2 = codes.record_out.to == kKindUnicode;
  const bool little_endian = codes.ucs2_byte_order != 0;
  const uint8_t code = Zqccm_ConvCodeToId(codes.record_out.to);
  uint32_t used = 0;
  for (uint32_t at = 0; at < table->run_count; ++at) {
    const CharCtlEntry& entry = table->entries[table->run_start + at];
    const bool mark = (entry.cls & kCharLineBreak) != 0;
    // An entry marked as a line break gives its own character only when bit 0 of keep_breaks is
    // set; the line feed follows either way. A marked "A" yields 00 41 00 0A with the bit and 00
    // 0A without.
    const bool character = !mark || (table->keep_breaks & 0x01) != 0;
    // The character in UTF-16 big-endian: of a UCS-2 session a one-byte
    // code after a zero byte, the units of a little-endian session turned;
    // of other output codes converted, "_" when it has no Unicode form.
    // (Room for the conversion's terminator too.)
    uint8_t units[16] = {0, '_'};
    uint32_t n = 0;
    if (character && ucs2) {
      const bool one = entry.len == 1;
      units[0] = one ? 0 : entry.code[little_endian ? 1 : 0];
      units[1] = one ? entry.code[0] : entry.code[little_endian ? 0 : 1];
      n = 2;
    } else if (character) {
      // Four bytes leave room for a surrogate pair, the longest form of one character in UTF-16.
      n = utf16_big(ditbl, code, entry.code, entry.len, units, 4);
      // The placeholder is written again because a failed conversion may have changed the buffer.
      if (n == 0) units[0] = 0, units[1] = '_', n = 2;
    }
    // The line feed's two bytes are counted before anything is copied, so the unchecked stores
    // below stay within the buffer. A text of exactly 32768 bytes still fits.
    if (used + n + (mark ? 2u : 0u) > kXlsxTextSize) return false;
    std::memcpy(device->text + used, units, n);
    used += n;
    if (mark) {
      device->text[used++] = 0x00;
      device->text[used++] = 0x0A;
    }
  }
  *length = used;
  return true;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqxlsx_write(ZqErrCtx* ctx, Ditbl* ditbl, XlsxDevtbl* device, const CharCtlTbl* table,
                                const XlsxTextField& field) {
  // Comes before the text is looked at, so a refused or empty write still leaves its format in the
  // device for later writes.
  zqxlsx_CellFormat(ditbl, device, field);
  uint32_t length = 0;
  // A text past the text buffer is refused whole: no cell is cut short.
  if (!zqxlsx_Text(ditbl, table, device, &length))
    return xlsx_failure(ctx, XlsxOp::kOutString, 0, kXlsxMojix, __FILE__, __LINE__);
  // An empty run succeeds without a library call, and no cell is made.
  if (length == 0) return 0;
  const XlsxString text{2, static_cast<int32_t>(length), device->text};
  const double x = static_cast<double>(table->cur_x / 5), y = static_cast<double>(table->cur_y / 5);
  const int32_t result = xlsx_entry<XlsxMojix>(device, kXlsxMojix)(device->context, &device->cell_format, x, y, &text);
  if (result != 0) return xlsx_failure(ctx, XlsxOp::kOutString, result, kXlsxMojix, __FILE__, __LINE__);
  return 0;
}
