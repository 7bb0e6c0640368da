// The font table: the library's faces counted range by range (0, 1, ...
// and 10000, 10001, ...), each entered in four styles with its metrics
// scaled to a 1050-unit em (x 105 / 100), and the default face of each
// role matched by name (the printer information's face of the role, else
// "KRN明朝体" or "KRNゴシック体").
#include <cstring>

#include "forms/engine/pdf/pdf_fonts.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

constexpr uint8_t kSecondForm = 0x04;    // option byte after capability word 1
constexpr uint8_t kNewerLibrary = 0x80;

// The style table: regular, bold, italic, bold italic.
const char* const kStyleNames[4][2] = {{"Regular", "Normal"}, {"Bold", "Bold"}, {"Italic", "Oblique"},
                                       {"Bold Italic", "Bold Oblique"}};

// Role names in Shift JIS: "KRN明朝体", "KRNゴシック体".
constexpr char kMincho[] = "KRN\x96\xBE\x92\xA9\x91\xCC";
constexpr char kGothic[] = "KRN\x83\x53\x83\x56\x83\x62\x83\x4E\x91\xCC";
constexpr char kOcrb[] = "OCRB";

int32_t scaled(int32_t value) { return static_cast<int32_t>(static_cast<int64_t>(value) * 105 / 100); }

PdfEntry query_entry(const Ditbl* ditbl, const PdfDevtbl* device) {
  const uint8_t option = ditbl->prinf->stream_output.caps1_option;
  if ((option & kNewerLibrary) != 0 && device->entries[kPdfQFontInfo3] != nullptr) return kPdfQFontInfo3;
  if ((option & kSecondForm) != 0 && device->entries[kPdfQFontInfo2] != nullptr) return kPdfQFontInfo2;
  return kPdfQFontInfo;
}

int32_t ask(ZqErrCtx* ctx, PdfDevtbl* device, PdfEntry entry, int32_t index, int style, Meta2PdfFont* record,
            const char* routine) {
  auto query = reinterpret_cast<Meta2PdfQFontInfo>(device->entries[entry]);
  std::memset(record, 0, sizeof *record);
  const int32_t result = pdf_locked(device, [&] { return query(index, style, style == 0 ? nullptr : kStyleNames[style], record); });
  if (result == 0 || result == 1) return result;
  const uint32_t code = result == -3 ? result_code("21", 0x4E11) : result_code("10", 0x3E12);
  stream_failure(ctx, code, __FILE__, __LINE__, routine, kPdfEntryNames[entry], static_cast<uint32_t>(result));
  return -1;
}

// Names are taken up to their terminator within the field; a name that
// fills its field without one is cut at 511 bytes.
void copy_name(char* target, const char* source) {
  const size_t length = strnlen(source, kPdfFaceName - 1);
  std::memcpy(target, source, length);
  target[length] = '\0';
}

// The name of a role: the printer information's face, else the default
// Mincho or Gothic name.
const char* role_name(const Ditbl* ditbl, int role) {
  const char* given = ditbl->pdf.role_faces[role];
  if (given[0] != '\0') return given;
  return role == kFaceHalfMincho || role == kFaceFullMincho ? kMincho : kGothic;
}

void match_roles(const Ditbl* ditbl, PdfDevtbl* device, const PdfFont& font, int32_t index, bool extended) {
  const bool vertical = font.name[0] == '@';
  const char* name = vertical ? font.name + 1 : font.name;
  const int offset = vertical ? kFaceVertical : 0;
  for (int role = kFaceHalfMincho; role <= kFaceFullGothic; ++role) {
    if (std::strcmp(name, role_name(ditbl, role)) != 0) continue;
    device->faces[offset + role] = index;
    if (vertical && extended && role == kFaceFullGothic) device->faces[kFaceVerticalExtendedGothic] = index;
  }
}

// `side`: the face's ranges in the side table, written by its first style
// (at most `side_room` values) and shared by the others.
void fill_entry(PdfFont& font, const Meta2PdfFont& record, int32_t number, int style, int32_t* side,
                int64_t side_room) {
  font.number = number;
  copy_name(font.name, record.name);
  copy_name(font.alt_name, record.alt_name);
  font.width_kind = record.font_type == kPdfFontSingleByte ? 1 : 2;
  font.proportional = (record.flags & kPdfFontFixed) == 0 ? 1 : 0;
  font.style = static_cast<uint8_t>(style);
  font.vertical = record.font_type == kPdfFontVertical ? 1 : 0;
  font.descent = -scaled(record.descent);
  font.height = std::strcmp(font.name, kOcrb) == 0 ? 1050 : scaled(record.ascent - record.descent);
  font.default_width = scaled(record.default_width);
  const int32_t values = record.range_values < 0 ? 0
                         : record.range_values > static_cast<int32_t>(kPdfRangeValues)
                             ? static_cast<int32_t>(kPdfRangeValues)
                             : record.range_values - record.range_values % 3;
  int32_t* ranges = side != nullptr ? side : font.ranges;
  font.side_ranges = side;
  if (side != nullptr && style != 0) {
    font.range_values = static_cast<int32_t>(side_room);
  } else {
    font.range_values = side != nullptr && values > side_room ? static_cast<int32_t>(side_room - side_room % 3) : values;
    for (int32_t i = 0; i < font.range_values; ++i)
      ranges[i] = i % 3 == 2 ? scaled(record.ranges[i]) : record.ranges[i];
  }
  const int32_t values_used = font.range_values;
  if (font.width_kind == 1) {
    for (int code = 0; code < 256; ++code) font.widths[code] = scaled(record.widths[code]);
    return;
  }
  for (int code = 0; code < 256; ++code) font.widths[code] = font.default_width;
  for (int32_t i = 0; i + 2 < values_used; i += 3)
    for (int32_t code = ranges[i]; code <= ranges[i + 1] && code < 256; ++code)
      if (code >= 0) font.widths[code] = ranges[i + 2];
}

}  // namespace

int32_t zqpdf_InitFontTbl(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device) {
  const PdfEntry entry = query_entry(ditbl, device);
  const bool side_form = entry != kPdfQFontInfo;
  const bool extended = (ditbl->prinf->stream_output.caps5 & 0x0800) != 0;
  Meta2PdfFont record{};
  // Count the faces of both ranges and the range values of the side table.
  int32_t faces[2] = {0, 0};
  int64_t side_values = 0;
  for (int range = 0; range < 2; ++range) {
    // A range holds at most 10,000 numbers: a library that never ends one
    // is refused rather than asked on.
    for (int32_t index = range * kPdfSecondRange;; ++index) {
      const int32_t result = ask(ctx, device, entry, index, 0, &record, "zqpdf_getfontnum");
      if (result < 0) return -1;
      if (result == 1) break;
      if (faces[range] == kPdfSecondRange) {
        stream_failure(ctx, result_code("10", 0x3E12), __FILE__, __LINE__, "zqpdf_getfontnum",
                       kPdfEntryNames[entry], static_cast<uint32_t>(index));
        return -1;
      }
      ++faces[range];
      if (record.range_values > 0)
        side_values += record.range_values > static_cast<int32_t>(kPdfRangeValues) ? kPdfRangeValues : record.range_values;
    }
  }
  const uint32_t count = static_cast<uint32_t>(faces[0] + faces[1]);
  uint32_t error = 0;
  printplatform::ZqSpgetList list[] = {{&device->fonts, count * 4 * kPdfFontEntrySize}, {nullptr, printplatform::kSpgetListEnd}};
  device->font_handle = count == 0 ? nullptr : ExZqMemSpget(list, &error);
  if (count != 0 && device->font_handle == nullptr) {
    stream_failure(ctx, result_code("21", 0x0E10), __FILE__, __LINE__, "zqpdf_InitFontTbl", "ExZqMemSpget", error);
    return -1;
  }
  if (side_form && side_values > 0) {
    printplatform::ZqSpgetList side[] = {{&device->side_table, static_cast<uint32_t>(side_values * 4)},
                                         {nullptr, printplatform::kSpgetListEnd}};
    device->side_handle = ExZqMemSpget(side, &error);
    if (device->side_handle == nullptr) {
      stream_failure(ctx, result_code("21", 0x0E11), __FILE__, __LINE__, "zqpdf_InitFontTbl", "ExZqMemSpget", error);
      return -1;
    }
  }
  int32_t* side_at = device->side_table;
  int64_t side_left = side_values;
  uint32_t face = 0;
  for (int range = 0; range < 2; ++range) {
    for (int32_t i = 0; i < faces[range]; ++i, ++face) {
      const int32_t number = range * kPdfSecondRange + i;
      int32_t* shared = nullptr;
      int64_t shared_values = 0;
      for (int style = 0; style < 4; ++style) {
        if (ask(ctx, device, entry, number, style, &record, side_form ? "zqpdf_mkfontinftbl2" : "zqpdf_mkfontinftbl") != 0)
          return -1;
        PdfFont& font = device->fonts[face * 4 + style];
        std::memset(&font, 0, sizeof font);
        // The four styles of a face share its side table ranges.
        if (side_form && style == 0 && record.range_values > 0 && side_left > 0) shared = side_at;
        fill_entry(font, record, number, style, shared, style == 0 ? side_left : shared_values);
        if (shared != nullptr && style == 0) {
          shared_values = font.range_values;
          side_at += shared_values;
          side_left -= shared_values;
        }
      }
      match_roles(ditbl, device, device->fonts[face * 4], static_cast<int32_t>(face), extended);
    }
  }
  device->font_count = count * 4;
  return 0;
}

void zqpdf_ReleaseFonts(PdfDevtbl* device) {
  if (device->font_handle != nullptr) ExZqMemSpdel(device->font_handle);
  if (device->side_handle != nullptr) ExZqMemSpdel(device->side_handle);
  device->font_handle = device->side_handle = nullptr;
  device->fonts = nullptr;
  device->side_table = nullptr;
  device->font_count = 0;
}

}  // namespace formengine
