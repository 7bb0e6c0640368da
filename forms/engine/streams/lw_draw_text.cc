// Character runs on the LW printer stream: the text attributes of the
// run's width class (`msettfat`) and the run's bytes at its place
// (`mputtf`).
#include <cstring>

#include "forms/engine/streams/lw_draw.h"

namespace formengine {
namespace {

constexpr uint32_t kRunLimit = 4096;
constexpr uint32_t kFaceBytes = 31;
constexpr uint8_t kOcrKind = 1;
constexpr uint8_t kGothicKind = 3;

// Shift JIS face names.
constexpr char kGothic[] = "\x83\x53\x83\x56\x83\x62\x83\x4E";
constexpr char kStandard[] = "\x95\x57\x8F\x80";
constexpr char kOcrB[] = "OCR-B YJ 10cpi";
// The special families of 4-byte full-width characters by their second
// code byte (2, 3, 4), for full-width font kind 1 and for the others.
constexpr const char* kSpecialFaces[3][2] = {
    {"\x82\x75\x82\x79\x93\xC1\x8E\xEA\x82\x51\x82\x50\x82\x51", "\x82\x75\x82\x79\x93\xC1\x8E\xEA\x82\x50\x82\x50\x82\x51"},
    {"\x82\x75\x82\x79\x93\xC1\x8E\xEA\x82\x51\x82\x50\x82\x50", "\x82\x75\x82\x79\x93\xC1\x8E\xEA\x82\x50\x82\x50\x82\x50"},
    {"\x82\x75\x82\x79\x93\xC1\x8E\xEA\x82\x51\x82\x50\x82\x52", "\x82\x75\x82\x79\x93\xC1\x8E\xEA\x82\x50\x82\x50\x82\x52"},
};
// Roles of the printer information's faces (MINCHO, MINCHOW, GOTHIC, GOTHICW).
enum Role : int { kHalfMincho, kFullMincho, kHalfGothic, kFullGothic };

bool shift_jis_lead(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// A face name into its 32-byte field: at most 31 bytes, cut before a
// double-byte character that would not fit whole.
void put_face(char* field, const char* first, const char* name) {
  std::memset(field, 0, kFaceBytes + 1);
  std::string text = std::string(first) + name;
  uint32_t length = 0;
  while (length < text.size()) {
    const uint32_t width = shift_jis_lead(static_cast<uint8_t>(text[length])) ? 2 : 1;
    if (length + width > kFaceBytes) break;
    length += width;
  }
  std::memcpy(field, text.data(), length);
}

const char* role_face(const Ditbl* ditbl, Role role, const char* otherwise) {
  const char* given = ditbl->pdf.role_faces[role];
  return given[0] != '\0' ? given : otherwise;
}

bool four_byte_full(const CharCtlEntry& e) { return e.wide == 1 && e.len == 4; }

void choose_faces(const Ditbl* ditbl, Devtbl* device, const CharCtlEntry& first) {
  const DeviceWork& w = ditbl->session->work;
  const char* half = w.ank_face;
  if (half[0] == '\0') {
    if (w.ank_font_kind == kOcrKind) half = kOcrB;
    else if (w.ank_font_kind == kGothicKind) half = role_face(ditbl, kHalfGothic, kGothic);
    else half = role_face(ditbl, kHalfMincho, kStandard);
  }
  put_face(device->faces[0], "", half);
  const bool kind1 = w.kanji_font_kind == 1;
  if (four_byte_full(first) && first.code[1] >= 2 && first.code[1] <= 4) {
    put_face(device->faces[1], w.kanji_face[0] == '@' ? "@" : "", kSpecialFaces[first.code[1] - 2][kind1 ? 0 : 1]);
    return;
  }
  const char* full = w.kanji_face;
  if (full[0] == '\0') full = kind1 ? role_face(ditbl, kFullGothic, kGothic) : role_face(ditbl, kFullMincho, kStandard);
  put_face(device->faces[1], "", full);
}

// The colour attribute (code 11) as the library's colour number, or 8 with
// the colour itself from the session's colour table.
void add_colour(LwBlock& items, int& count, const Ditbl* ditbl, uint8_t attribute) {
  static constexpr int8_t kNumbers[16] = {0, 5, 1, 3, 2, 7, 6, -1, -1, -1, -1, -1, -1, -1, -1, 4};
  const int8_t number = attribute < 16 ? kNumbers[attribute] : -1;
  if (number >= 0) {
    items.u16(10).u16(number);
    ++count;
    return;
  }
  uint8_t rgb[3] = {0, 0, 0};
  if (ditbl->colours != nullptr && attribute < kColourEntries) std::memcpy(rgb, ditbl->colours + 4 * attribute, 3);
  items.u16(10).u16(8).u16(14).u16(rgb[0]).u16(rgb[1]).u16(rgb[2]);
  count += 2;
}

// The attribute list of the run's width class.
void build_attributes(const Ditbl* ditbl, const Devtbl* device, const CharCtlEntry& first, bool full, LwBlock& list) {
  const DeviceWork& w = ditbl->session->work;
  LwBlock items;
  int count = 0;
  const bool ocr = !full && w.ank_font_kind == kOcrKind;
  items.u16(2).u16(3).u16(full ? 2 * w.kanji_size : ocr ? 240 : 2 * w.ank_size);
  items.u16(15).address(device->faces[0]).address(device->faces[1]);
  count += 2;
  if (!ocr) {
    const uint8_t style = full ? w.kanji_style : w.ank_style;
    if (w.value98[0] != 0 && w.value98[1] != 0) {
      items.u16(5).u16(w.value98[0]).u16(w.value98[1]);
      ++count;
    } else {
      const uint8_t high = style & 0x30;
      items.u16(3).u16(high == 0x10 ? 5 : high == 0x20 ? 6 : high == 0x30 ? 2 : 1);
      ++count;
      const int variant = (style & 0x01) != 0 ? 1 : (style & 0x04) != 0 ? 2 : (style & 0x02) != 0 ? 3 : 0;
      if (variant != 0) {
        items.u16(4).u16(variant);
        ++count;
      }
    }
  }
  const ColourWord& pair = w.colours[full ? 0 : 1];
  if (pair.set != 0) {
    items.u16(5).u16(100 * pair.high).u16(100 * pair.low);
    ++count;
  }
  items.u16(18).u16(full ? w.kanji_rot90 : w.ank_rot90);
  const int32_t emphasis = full ? w.value15 : w.value13;
  items.u16(17).u16((emphasis & 1) != 0 || (pair.flag_bits & 0x08) != 0 ? 1 : 0);
  items.u16(16).u16((emphasis >> 1) & 1);
  const uint32_t pitch = first.advance != 0 ? first.advance : first.glyph_w;
  const bool fine = ditbl->stream.lw_char_pitch == 1 && (ditbl->prinf->stream_output.caps1_option & kPitchFine) != 0;
  items.u16(7).u16(fine ? 4 : 3).u16(fine ? static_cast<uint16_t>(pitch) : pitch / 5);
  count += 4;
  add_colour(items, count, ditbl, w.line_attribute);
  list.u16(items.length()).u16(count).bytes(items.data(), items.length());
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqlwk_write(ZqErrCtx* ctx, Ditbl* ditbl, Devtbl* device, const CharCtlTbl* table) {
  static const char* const kRoutine = "zqlwk_write";
  if (table == nullptr || table->entries == nullptr || table->run_count == 0 ||
      table->run_start >= table->char_count)
    return 0;
  const CharCtlEntry& first = table->entries[table->run_start];
  if (first.wide > 1) return 0;
  const bool full = first.wide == 1;
  choose_faces(ditbl, device, first);
  LwBlock list;
  build_attributes(ditbl, device, first, full, list);
  if (lw_call(ctx, device, kMsettfat, kRoutine, result_code("09", 0x4DB2), result_code("09", 0x4DB2),
              static_cast<const void*>(list.data())) != 0)
    return -1;
  const int32_t x = table->cur_x / 5;
  const int32_t y = (table->cur_y + static_cast<int32_t>(full ? table->kanji_height : table->ank_height)) / 5;
  LwBlock record;
  record.i32(x).i32(y).i32(0);
  uint32_t collected = 0;
  const uint32_t end = table->run_start + table->run_count < table->char_count ? table->run_start + table->run_count
                                                                               : table->char_count;
  for (uint32_t i = table->run_start; i < end && collected <= kRunLimit; ++i) {
    const CharCtlEntry& e = table->entries[i];
    const bool two_of_four = full && e.len == 4 && (e.img & kCharFourBytes) == 0;
    const uint32_t length = two_of_four ? 2 : (e.len <= 4 ? e.len : 4);
    record.bytes(two_of_four ? e.code + 2 : e.code, length);
    collected += length;
  }
  record.put_i32_at(8, static_cast<int32_t>(collected));
  return lw_call(ctx, device, kMputtf, kRoutine, result_code("09", 0x4DB3), result_code("GG", 0x4DB2),
                 static_cast<const void*>(record.data()));
}
